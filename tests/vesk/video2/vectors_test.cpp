/*
 * Decodes whole movies and compares the planes of each frame with stored checksums, in one call,
 * slice by slice, on several threads, with fewer processor features and under another rounding
 * mode. A test hands its way of decoding to a helper that opens the movie, decodes a frame, checks
 * the finished planes and only then advances. Slice-wise decoding is wrapped so that the slices
 * run between the start and the end of the frame. The last tests open a movie themselves to look
 * at untouched planes and at profiler calls.
 */
#include "support/vectors.h"

#include <xmmintrin.h>

#include <thread>

#include "core/checked_size.h"
#include "support/host.h"
#include "vesk/movie/movie.h"
#include "vesk/video2/motion.h"

namespace zor::vesk {
namespace {

using Decode = std::function<void(VeskInstance*)>;

// Compares the planes of every frame, each decoded by decode, with the vector's checksums.
void expectPlanes(const std::string& path, const Decode& decode, u32 openFlags = OpenAlpha) {
    // A failed ASSERT leaves this function but not the test that called it, so checks after the
    // call still run.
    const test::Vector vector(path);
    const OwnedMovie movie(VeskMovieOpen(vector.input.c_str(), OpenNoReaderThread | openFlags));
    ASSERT_TRUE(movie) << lastError();
    ASSERT_EQ(movie->frameCount, vector.frames.size());
    for (u32 frame = 0; frame < movie->frameCount; ++frame) {
        decode(movie.get());
        const auto& expected = vector.frames[frame];
        // Sums the visible pixels without the padding; a shrink of 2 rounds up, so a width of 5
        // gives 3 chroma columns.
        const auto sum = [&](VeskPlane plane, u32 shrink) {
            return test::checksum(plane.pixels, divideUp(vector.width, shrink),
                                  divideUp(vector.height, shrink), plane.pitch);
        };
        const VeskPlaneBuffer& planes = movie->planes->finished();
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        ASSERT_EQ(sum(planes.luma, 1), expected.at("y"));
        ASSERT_EQ(sum(planes.chroma1, 2), expected.at("c1"));
        ASSERT_EQ(sum(planes.chroma2, 2), expected.at("c2"));
        // Without OpenAlpha the alpha plane is not compared, even if the vector has a checksum for
        // it.
        if (expected.contains("a") && (openFlags & OpenAlpha)) {
            ASSERT_EQ(sum(planes.alpha, 1), expected.at("a"));
        }
        VeskMovieAdvance(movie.get());
    }
}

// Runs expandSlices between the start and the end of each frame.
Decode inSteps(const std::function<void(VeskInstance*, u32 slices)>& expandSlices) {
    // Captured by value because the function object passed in is a temporary that is gone before
    // the returned Decode runs.
    return [=](VeskInstance* movie) {
        VeskMovieDecodeSlices(movie, SlicesStartFrame);
        expandSlices(movie, sliceCount(*movie));
        VeskMovieDecodeSlices(movie, SlicesEndFrame);
    };
}

class Vesk2Vector : public testing::TestWithParam<std::string> {
protected:
    static void expectVariant(const Decode& decode) { expectPlanes(GetParam(), decode); }
};

TEST_P(Vesk2Vector, DecodesBitForBit) {
    expectPlanes(GetParam(), VeskMovieDecode);
    // Comparing addresses shows which kernel table was picked, since equal pixels alone would not
    // tell the two apart.
    const bool hasSsse3 = VeskControlPlatformFeatures(0, 0) & VeskFeatureSsse3;
    EXPECT_EQ(&Vesk2LumaMcKernels(), hasSsse3 ? &Vesk2LumaMcKernelsSsse3 : &Vesk2LumaMcKernelsSse2);
}

TEST_P(Vesk2Vector, DecodesAlikeWithSse2Alone) {
    const test::WithoutFeatures older(VeskFeatureSse3 | VeskFeatureSsse3);
    expectVariant(VeskMovieDecode);
    EXPECT_EQ(&Vesk2LumaMcKernels(), &Vesk2LumaMcKernelsSse2);
}

TEST_P(Vesk2Vector, DecodesAlikeSliceBySliceInAnyOrder) {
    expectVariant(inSteps([](VeskInstance* movie, u32 slices) {
        for (u32 slice = 0; slice < slices; ++slice) VeskMovieDecodeSlices(movie, sliceRange(slice, 1));
    }));
    expectVariant(inSteps([](VeskInstance* movie, u32 slices) {
        while (slices-- > 0) VeskMovieDecodeSlices(movie, sliceRange(slices, 1));
    }));
    // Cut in two, at another slice in each frame.
    expectVariant(inSteps([](VeskInstance* movie, u32 slices) {
        // The cut lies between 0 and slices - 1, and the later slices go first. With two slices,
        // odd frames decode slice 1 and then slice 0; at a cut of 0 the first call takes them all
        // and the second range is empty.
        const u32 cut = movie->currentFrame % slices;
        VeskMovieDecodeSlices(movie, sliceRange(cut, slices - cut));
        VeskMovieDecodeSlices(movie, sliceRange(0, cut));
    }));
}

TEST_P(Vesk2Vector, DecodesAlikeOnSeveralThreads) {
    NEEDS_THREADS_OR_WINDOWS();
    expectVariant(inSteps([](VeskInstance* movie, u32 slices) {
        // The threads join when the vector is destroyed at the end of the lambda, so all slices
        // are done before inSteps ends the frame.
        std::vector<std::jthread> threads;
        for (u32 slice = 0; slice < slices; ++slice)
            threads.emplace_back(VeskMovieDecodeSlices, movie, sliceRange(slice, 1));
    }));
}

INSTANTIATE_TEST_SUITE_P(All, Vesk2Vector, testing::ValuesIn(test::vectorsNamed("vesk2-")), test::vectorName);
INSTANTIATE_TEST_SUITE_P(Sample, Vesk2Vector, testing::Values(test::sourcePath("samples/landscape")),
                         test::vectorName);

TEST(Vesk2Expand, PassesOverAlphaThatIsNotWanted) {
    // With no open flags the alpha data is still in the stream, and luma and chroma must match
    // regardless.
    expectPlanes(test::vectorPath("vesk2-int-alpha"), VeskMovieDecode, 0);
    expectPlanes(test::vectorPath("vesk2-flt-alpha"), VeskMovieDecode, 0);
}

TEST(Vesk2Expand, NeitherFollowsNorChangesTheCallersRounding) {
    expectPlanes(test::vectorPath("vesk2-flt-mixed"), [](VeskInstance* movie) {
        const u32 usual = _mm_getcsr();
        // Clearing the exception flags as well means that the comparison below also fails if
        // decoding leaves one raised.
        const u32 upwards = (usual & ~u32{_MM_EXCEPT_MASK}) | _MM_ROUND_UP;
        _mm_setcsr(upwards);
        VeskMovieDecode(movie);
        const u32 afterwards = _mm_getcsr();
        // Restored before the check, so that neither the test framework nor the checksums run with
        // upward rounding.
        _mm_setcsr(usual);
        EXPECT_EQ(afterwards, upwards);
    });
}

OwnedMovie openVector(const char* name) {
    return OwnedMovie(VeskMovieOpen(test::vectorPath(name).c_str(), OpenNoReaderThread));
}

TEST(Vesk2Expand, LeavesThePlanesAloneWithoutSse2) {
    // Declared before the movie, so the feature is already masked when it is opened.
    const test::WithoutFeatures plain(VeskFeatureSse2);
    const OwnedMovie movie = openVector("vesk2-int-scene.vsk");
    VeskMovieDecode(movie.get());
    const VeskPlane luma = movie->planes->finished().luma;
    EXPECT_TRUE(std::all_of(luma.pixels, luma.pixels + luma.pitch * movie->height,
                            [](u8 pixel) { return pixel == 0; }));
}

TEST(Vesk2Expand, ReportsItsZonesAndAllocatesNothing) {
    using test::Slot;
    const OwnedMovie movie = openVector("vesk2-int-scene.vsk");  // 5 x 4 macroblocks
    // Created after the movie is open, so allocations made while opening are not recorded.
    test::RecordingProfiler profiler;
    const auto ours = [&](Slot slot) {
        std::vector<std::string> calls;
        for (const test::ProfilerCall& call : profiler.calls(slot)) {
            if (call.file != "expand2") continue;
            calls.push_back(std::to_string(call.line) + " " + call.text + " " + std::to_string(call.number));
        }
        return calls;
    };
    using Calls = std::vector<std::string>;

    VeskMovieDecode(movie.get());
    EXPECT_EQ(ours(Slot::EnterZone), Calls{"4285 Vesk 2 Expand 0-128 0"});
    EXPECT_EQ(ours(Slot::LeaveZone), Calls{"5332  0"});
    // The first frame codes all 5 x 4 = 20 macroblocks with the DCT, which leaves the other
    // counters at 0.
    EXPECT_EQ(ours(Slot::AccumulatedZone), (Calls{"659 DCT 20", "660 Skip 0", "661 Mo, No Resid 0",
                                                  "662 MDCT 0", "663 Deblock 0", "664 Prefetch 0"}));
    EXPECT_GT(profiler.calls(Slot::AccumulatedZone)[0].value, 0);
    EXPECT_EQ(profiler.calls(Slot::AccumulatedZone)[1].value, 0);

    VeskMovieAdvance(movie.get());
    // Starts the second frame but decodes only slice 1, rows 64 to 128. Earlier calls stay in the
    // record, hence back() below.
    VeskMovieDecodeSlices(movie.get(), sliceRange(1, 1) | SlicesStartFrame);
    EXPECT_EQ(ours(Slot::EnterZone).back(), "4285 Vesk 2 Expand 64-128 0");
    EXPECT_TRUE(profiler.calls(Slot::Allocated).empty());
}

}  // namespace
}  // namespace zor::vesk
