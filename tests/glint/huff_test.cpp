/*
 * Checks the Huffman encoder bit for bit against streams put together with Bits, along with its
 * code lengths, its escapes for recent values and the trees it must refuse. The order of calls is
 * fixed: set the output, clear the statistics, count the symbols, start, which writes the tree,
 * and then encode. count() does the first three steps and can be repeated on one encoder, so
 * several trees can follow each other in one file.
 */
#include "zorutil/huff.h"

#include <algorithm>
#include <array>

#include "glint/builder.h"

namespace {

using namespace test;

using Three = std::array<uint32_t, 3>;

class HuffEncoder : public InScratchDirectory {
protected:
    ~HuffEncoder() override {
        HuffClose(huff_);
        ZorFileClose(file_);
    }

    // The encoder is opened by the first call only, so is8Bit has no effect in later ones.
    void count(bool is8Bit, const std::vector<uint16_t>& symbols) {
        if (!huff_) huff_ = HuffOpen(is8Bit);
        HuffSetOutput(huff_, file_);
        HuffInitStats(huff_);
        for (const uint16_t symbol : symbols) HuffAddStat(huff_, symbol);
    }

    // The file must be closed before it is read back. The member is cleared so that the destructor
    // does not close it twice.
    Bytes written() {
        ZorFileClose(std::exchange(file_, nullptr));
        return readFile("out");
    }

    Three escapes() const { return std::to_array(huff_->escapes); }

    ZorFile* file_ = ZorFileCreate(0, "out");
    Huff* huff_ = nullptr;
};

TEST_F(HuffEncoder, WritesEmptyLoneAndBranchingByteTrees) {
    Bits expected;
    count(true, {});
    EXPECT_EQ(HuffStartEncode(huff_), 12);
    expected.put(0);

    // A byte tree looks at the low byte only, so 0x1107 is another 7 and the tree has a single
    // leaf. Encoding it adds no bits.
    count(true, {7, 0x1107});
    EXPECT_EQ(HuffStartEncode(huff_), 20);
    HuffEncode(huff_, 7);
    expected.put(1).put(0).put(7, 8).put(0);

    count(true, {1, 1, 1, 1, 2, 2, 3});
    EXPECT_EQ(HuffStartEncode(huff_), 32);
    // The counts 4, 2 and 1 give the codes 0, 10 and 11. The symbols 2, 1 and 3 therefore become
    // 10 0 11, five bits.
    for (const uint16_t symbol : {2, 1, 0xAB03}) HuffEncode(huff_, symbol);
    expected.put(1).put(1).put(0).put(1, 8).put(1).put(0).put(2, 8).put(0).put(3, 8).put(0);
    expected.put(1).put(0).put(0).put(1).put(1);
    // Both counters leave out the tree and what was encoded before this start.
    EXPECT_EQ(huff_->inputBytes, 3u);
    EXPECT_EQ(huff_->bits, 5u);
    EXPECT_EQ(written(), expected.bytes);
}

TEST_F(HuffEncoder, WritesAWordTreeThroughItsByteTrees) {
    count(false, {0x1234});
    EXPECT_EQ(HuffStartEncode(huff_), 20);
    HuffEncode(huff_, 0x1234);
    EXPECT_EQ(huff_->inputBytes, 2u);
    EXPECT_EQ(
        written(),
        Bits().put(1).byteTreeOf(0x34).byteTreeOf(0x12).put(0, 16).put(1, 16).put(2, 16).put(0, 2).bytes);
}

TEST_F(HuffEncoder, RecentValuesCountAsEscapes) {
    count(false, {5, 9, 5});
    EXPECT_EQ(std::to_array(huff_->recent), (Three{5, 9, 5}));
    count(false, {5, 9, 5, 9, 5, 9});
    // Until the start, escapes holds counts. After the first 5 and 9, each symbol equals the one
    // two places back, which is four hits in the middle position.
    EXPECT_EQ(escapes(), (Three{0, 4, 0}));
    EXPECT_EQ(huff_->counts[5], 1u);
    EXPECT_EQ(huff_->counts[9], 1u);

    count(false, {0, 1, 3});
    HuffStartEncode(huff_);
    // The start replaces the counts with the chosen values. 0, 1 and 3 are in use, so the lowest
    // free ones are 2, 4 and 5.
    EXPECT_EQ(escapes(), (Three{2, 4, 5}));
}

TEST_F(HuffEncoder, AnEscapeGetsALeafFrom32UsesAndIsTakenWhenShorter) {
    for (const auto& [repeats, size, codeLength] : {std::array{31, 24, 1}, {32, 32, 2}}) {
        // The first 7 counts for itself and each further one as a hit on the most recent value, so
        // the escape has exactly repeats uses.
        std::vector<uint16_t> symbols(1 + repeats, 7);
        symbols.push_back(8);
        count(false, symbols);
        EXPECT_EQ(HuffStartEncode(huff_), size);
        // Nothing recent matches yet, so this 7 takes its own code: one bit beside 8 alone, two
        // once the escape has the shortest code.
        HuffEncode(huff_, 7);
        EXPECT_EQ(huff_->bits, uint32_t(codeLength));
        // Now 7 is the most recent value. Its own code or the escape, whichever is shorter, costs
        // one bit in both cases.
        HuffEncode(huff_, 7);
        EXPECT_EQ(huff_->bits, codeLength + 1u);
    }
}

TEST_F(HuffEncoder, RefusesCodesOf31BitsAndRecovers) {
    for (const uint32_t longest : {31, 30}) {
        count(true, {0});
        // Each count exceeds the sum of the smaller ones by one, so the tree is a chain and value
        // 0 gets a code of longest bits. The counts are set directly, as adding them singly would
        // take billions of calls.
        for (uint32_t value = 1; value <= longest; value++) huff_->counts[value] = 1u << value;
        EXPECT_EQ(HuffStartEncode(huff_), longest == 31 ? -1 : 16 + 8 * 30);
        EXPECT_EQ(huff_->tooLong, longest == 31);
    }
    // The second round used the same encoder, so the refusal left nothing behind.
    EXPECT_EQ(huff_->lengths[0], 30);
}

// Past the last unused value the escapes stay at 65535. When that is a counted value its leaf would be read
// as a recent value, so the tree is refused before anything is written.
TEST_F(HuffEncoder, TakesEscapesUpTo65535AndRefusesThemOnACountedValue) {
    struct Case {
        std::vector<uint32_t> unused;
        Three escapes;
        bool refused;
    };
    const Case cases[] = {
        {{65535}, {65535, 65535, 65535}, false},
        {{7, 65535}, {7, 65535, 65535}, false},
        {{65534, 65535}, {65534, 65535, 65535}, false},
        {{10, 65534, 65535}, {10, 65534, 65535}, false},
        {{}, {65535, 65535, 65535}, true},
        {{100}, {100, 65535, 65535}, true},
        {{0, 1}, {0, 1, 65535}, true},
    };
    for (const auto& [unused, expected, refused] : cases) {
        SCOPED_TRACE(testing::Message() << unused.size() << " unused, the first " << expected[0]);
        // written() closed the file of the case before; count() hands the new one to the encoder.
        if (!file_) file_ = ZorFileCreate(0, "out");
        std::vector<uint16_t> symbols;
        for (uint32_t value = 0; value < 65536; value++) {
            if (std::ranges::find(unused, value) == unused.end()) symbols.push_back(uint16_t(value));
        }
        count(false, symbols);
        // Only the first symbol, 0, is a recent value: no escape gets a leaf.
        const int32_t leaves = int32_t(symbols.size());
        // A tree of two or more leaves takes 16 bytes plus 8 for each leaf after the first. With
        // only 65535 unused that is 16 + 8 * 65534 = 524288.
        EXPECT_EQ(HuffStartEncode(huff_), refused ? -1 : 16 + 8 * (leaves - 1));
        EXPECT_EQ(escapes(), expected);
        EXPECT_EQ(written().empty(), refused);
    }
}

TEST_F(HuffEncoder, RefusesAWordTreeWithoutThreeUnusedValues) {
    count(false, {});
    // Leaves 0 and 1 unused, one value too few. The counter is wider than a symbol because 16 bits
    // could never reach 65536.
    for (uint32_t value = 2; value < 65536; value++) HuffAddStat(huff_, uint16_t(value));
    EXPECT_EQ(HuffStartEncode(huff_), -1);
}

}  // namespace
