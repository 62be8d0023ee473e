// Made-up streams, on planes that are each a block of their own so that the sanitizer sees any stray access.
#include <random>

#include "core/checked_size.h"
#include "support/files.h"
#include "vesk/video2/expand.h"

namespace zor::vesk {
namespace {

using test::Bytes;

// Planes without padding, the reference filled with noise.
class Frames {
public:
    // The layout comes first because the size of the seam scratch is taken from it. Plane sizes
    // are rounded up: a 33 by 17 frame gets 64 by 32 luma and 32 by 16 chroma.
    Frames(u32 width, u32 height, u32 signature, u32 sliceCode) {
        Vesk2SliceLayout(layout, height, signature, sliceCode, width);
        seams_ = Bytes(Vesk2SeamScratchSize(layout), 0xFF);
        set_ = {
            2, alignUp(width, 32), alignUp(height, 16), alignUp(width, 32) / 2, alignUp(height, 16) / 2, 0,
            {}};
        // The seed is the number of planes made so far, so two objects of one size start from
        // equal noise and can be compared after decoding.
        const auto add = [this](u32 pitch, u32 rows) {
            return VeskPlane{planes.emplace_back(test::randomBytes(pitch * rows, u32(planes.size()))).data(),
                             pitch};
        };
        for (VeskPlaneBuffer& buffer : set_.buffers) {
            // Braces are evaluated from left to right, which keeps the seeds in a fixed order and
            // makes the alpha plane of the last buffer the final entry of planes.
            buffer = {add(set_.lumaWidth, set_.lumaHeight), add(set_.chromaWidth, set_.chromaHeight),
                      add(set_.chromaWidth, set_.chromaHeight), add(set_.lumaWidth, set_.lumaHeight)};
        }
    }

    // In calls of so many slices each, from the bottom up.
    void expand(const Vesk2Frame& frame, u32 slicesPerCall) {
        // The scratch starts out as 0xFF, so it must be cleared before the first slice is
        // expanded.
        Vesk2ClearSeams(layout, seams_.data());
        // end is unsigned, so slicesPerCall must divide the slice count or the subtraction wraps.
        // Four slices taken singly start at 3, 2, 1 and 0.
        for (u32 end = layout.sliceCount; end > 0; end -= slicesPerCall) {
            Vesk2Expand(end - slicesPerCall, slicesPerCall, frame, set_, layout, seams_.data());
        }
        Vesk2DeblockSeams(set_, layout, seams_.data());
    }

    VeskSliceLayout layout = {};
    std::vector<Bytes> planes;

private:
    VeskPlaneSet set_;
    Bytes seams_;
};

constexpr u32 NoFilters = 0xC000;

// A stream that repeats one word reads alike from any word on, so any slice offsets are right for it.
TEST(Vesk2Stream, GivesTheSamePlanesSliceBySliceAtEverySize) {
    std::mt19937 random(1);
    for (u32 round = 0; round < 400; ++round) {
        const u32 width = 1 + random() % 128, height = 1 + round % 200, sliceCode = random() % 4;
        const u32 signature = round % 3 == 0 || height < 97 ? fourCc("QV2f") : fourCc("QV2j");
        Frames whole(width, height, signature, sliceCode), sliced(width, height, signature, sliceCode);

        std::vector<u32> words(20000, u32(random()));
        words[0] = u32(random()) & ~NoFilters;
        // Eight slices fill words 1 to 7; a single slice fills none.
        std::fill_n(&words[1], whole.layout.sliceCount - 1, 64);
        const Vesk2Frame frame = {
            {reinterpret_cast<u8*>(words.data()), 4 * words.size()}, true, round % 4 == 0};
        whole.expand(frame, whole.layout.sliceCount);
        sliced.expand(frame, 1);
        ASSERT_TRUE(whole.planes == sliced.planes) << "round " << round << ", " << width << " x " << height;
    }
}

TEST(Vesk2Stream, ReadsZerosPastItsEndWhateverItHolds) {
    std::mt19937 random(2);
    for (u32 round = 0; round < 300; ++round) {
        const u32 width = 1 + random() % 96, height = 1 + round / 2;
        const u32 signature = round % 2 ? fourCc("QV2f") : fourCc("QV2h");
        Frames cut(width, height, signature, 3), padded(width, height, signature, 3);
        const u32 slicesPerCall = random() % 2 ? 1 : cut.layout.sliceCount;

        // Two rounds in three take up to 2999 bytes and the third at most 39, possibly none, so
        // the data can run out early.
        const Bytes noise = test::randomBytes(random() % (round % 3 ? 3000 : 40), round);
        cut.expand({noise, true, round % 5 == 0}, slicesPerCall);
        Bytes longer = noise;
        longer.resize(noise.size() + 4000);
        padded.expand({longer, true, round % 5 == 0}, slicesPerCall);
        ASSERT_TRUE(cut.planes == padded.planes) << "round " << round;
    }
}

TEST(Vesk2Stream, FillsTheWidestAndTheTallestFrame) {
    for (const auto& [width, height] : {std::pair{32767u, 1u}, {1u, 32767u}}) {
        Frames frames(width, height, fourCc("QV2j"), 3);
        const u8 constantAlpha[] = {0, 0, 0x09, 77};  // with edge bitmaps; all else reads as zeros
        frames.expand({constantAlpha, false, true}, 1);
        // The alpha plane began as noise, so finding 77 throughout shows that all of it was
        // written, although the stream itself is four bytes long.
        EXPECT_TRUE(frames.planes.back() == Bytes(frames.planes.back().size(), 77));
    }
}

}  // namespace
}  // namespace zor::vesk
