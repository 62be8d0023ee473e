// The services that the library keeps to itself.
#include <csignal>

#include "core/bit_reader.h"
#include "core/paths.h"
#include "core/popmal.h"
#include "core/switches.h"
#include "core/timer.h"
#include "support/files.h"
#include "support/host.h"

namespace {

using namespace zor;

// A size stays valid up to 0x7FFFFFFF. Once a step goes beyond that, no later step makes it valid
// again, not even a multiplication by 0. The plain case rounds 321 up to 324, triples it to 972
// and adds 1.
TEST(CheckedSize, OnceInvalidStaysInvalid) {
    EXPECT_EQ((CheckedSize(321).alignedUp(4) * 3 + 1).value(), 973u);
    EXPECT_TRUE((CheckedSize(0x7FFFFFFE) + 1).valid());
    const CheckedSize invalid = CheckedSize(0x10000) * 0x10000;
    for (const CheckedSize size : {invalid * 0, invalid + 1, invalid.alignedUp(32), CheckedSize(u64(-1)),
                                   CheckedSize(0x7FFFFFFF).alignedUp(2)}) {
        EXPECT_FALSE(size.valid());
        EXPECT_EQ(allocateArray<u8>(size, "test"), nullptr);
    }
}

// The fixed byte takes 32 bytes. The first piece rounds 33 up to 64 and has 992 more behind it,
// and the empty piece still moves its successor on by 64, so the two never share an address. With
// 128 for the last piece the block comes to 1280 bytes.
TEST(OneBlock, PiecesAreStaggeredBehindTheFixedPart) {
    const test::RecordingProfiler profiler;
    PopmalPieces<3> pieces;
    u8* piece[3] = {};
    popmalAdd(popmalAdd(popmalAdd(pieces, 33, &piece[0]), 0, &piece[1]), 1, &piece[2]);
    const Owned<u8[]> block(static_cast<u8*>(popmalAlloc(&pieces, 1, "caller", 5)));
    EXPECT_EQ(piece[0], &block[32]);
    EXPECT_EQ(piece[1], piece[0] + 64 + 992);
    EXPECT_EQ(piece[2], piece[1] + 64);
    // Without a descriptor the 33 bytes still round up to 64, but the report carries the
    // allocator's own tag in place of the caller's.
    zorfree(popmalAlloc(nullptr, 33, "caller", 6));

    const auto calls = profiler.calls(test::Slot::Allocated);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(std::tuple(calls[0].file, calls[0].line, calls[0].number),
              std::tuple("caller", 5u, 32u + 1056 + 64 + 128));
    EXPECT_EQ(std::tuple(calls[1].file, calls[1].line, calls[1].number), std::tuple("popmal", 167u, 64u));
}

TEST(OneBlock, ASumThatWrapsFailsAndEmptiesTheDescriptor) {
    PopmalPieces<3> pieces;
    u8* piece = nullptr;
    // Three times 0x55555580 is 0x100000080, which 32 bits would cut to a harmless looking 0x80.
    for (int i = 0; i < 3; i++) popmalAdd(pieces, 0x55555580, &piece);
    EXPECT_EQ(popmalAlloc(&pieces, 1, "test", 0), nullptr);
    EXPECT_EQ(piece, nullptr);
    // All three places were taken above, so this piece finds room only because the failed
    // allocation emptied the descriptor.
    EXPECT_NE(popmalRecord<u32>(popmalAdd(pieces, 1, &piece), "test"), nullptr);
}

#ifndef _WIN32
// The overfull descriptor kills the process, so the statement runs in a child. Windows has no such
// signal check.
TEST(OneBlock, MorePiecesThanRoomStopAtABreakpoint) {
    EXPECT_EXIT(
        {
            PopmalPieces<1> pieces;
            u8* piece = nullptr;
            popmalAdd(popmalAdd(pieces, 1, &piece), 1, &piece);
        },
        testing::KilledBySignal(SIGTRAP), "");
}
#endif

TEST(BitReader, ReadsEveryWidthAtEveryPositionAndZerosBeyond) {
    // The 19 bytes hold 152 bits, lowest bit of each byte first. Starts run to 191, so some skips
    // alone pass the end; ending exactly at bit 152 is no overrun.
    const test::Bytes bytes = test::randomBytes(19, 1);
    for (u32 start = 0; start < 8 * 24; start++) {
        for (u32 width = 0; width <= 32; width++) {
            u32 expected = 0;
            for (u32 i = 0, at = start; i < width && at / 8 < bytes.size(); i++, at++) {
                expected |= u32(bytes[at / 8] >> at % 8 & 1) << i;
            }
            BitReader bits(bytes);
            bits.skip(start);
            ASSERT_EQ(bits.read(width), expected);
            ASSERT_EQ(bits.overrun(), start + width > 8 * bytes.size());
        }
    }
}

TEST(Names, SequenceNumbersFillAndWidenTheirField) {
    const std::tuple<const char*, u32, const char*> cases[] = {{"img??.b", 7, "img07.b"},
                                                               {"img??.b", 1234, "img1234.b"},
                                                               {"a?b?", 123, "a12b3"},
                                                               {"plain", 5, "plain"}};
    // Room for nine characters and the terminator: img1234.b just fits, while img12345.b and
    // movies.vsk need eleven bytes and are refused.
    char name[10];
    for (const auto& [pattern, number, expected] : cases) {
        EXPECT_TRUE(GFileFormatSequenceName(name, pattern, number));
        EXPECT_STREQ(name, expected);
    }
    EXPECT_FALSE(GFileFormatSequenceName(name, "img??.b", 12345));
    EXPECT_FALSE(withDefaultExtension(name, "movies", ".vsk"));
}

// Only the copy is cut to three characters and a terminator; the whole switch still leaves the
// command line.
TEST(Names, ASwitchTextIsCutToItsBuffer) {
    char cmd[] = "/&palette.bmp /X1";
    char value[4];
    EXPECT_TRUE(getSwitchText(cmd, '&', value));
    EXPECT_STREQ(value, "pal");
    EXPECT_STREQ(cmd, " /X1");
}

TEST(Timer, FollowsTheTickCountAcrossAJumpAndNeverStepsBack) {
    // A gap of 200 between the two advances is still tolerated, one of 209 is not.
    const struct {
        u32 counter, ticks, expected;
    } readings[] = {
        {300, 1100, 300},  // 200 apart: the counter holds
        {650, 1200, 400},  // 250 ahead: the tick count's advance holds
        {660, 1210, 410},  // and the counter goes on from there
        {655, 1400, 410},  // 5 back
        {661, 1420, 620},  // measured from the last accepted reading, the counter is 209 behind
    };
    SteadyMilliseconds clock;
    clock.start(1000);
    for (const auto& r : readings) EXPECT_EQ(clock.fromCounter(r.counter, r.ticks), r.expected);

    SteadyMilliseconds wrapping;
    // From 0xFFFFFFF0 to 5 is 21 forward across the wrap, whereas 0xFFFFFFFF after 5 counts as 6
    // back and is held at 5.
    for (const u32 time : {0x70000000u, 0xFFFFFFF0u, 5u}) EXPECT_EQ(wrapping.accept(time), time);
    EXPECT_EQ(wrapping.accept(0xFFFFFFFF), 5u);
}

}  // namespace
