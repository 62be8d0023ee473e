// Measures the DLL from outside:  bench CLIPS_DIRECTORY
// Writes further inputs into the current directory, and exits with 1 when a figure misses its limit.
#include <cstdio>
#include <stdexcept>

#include "inputs.h"
#include "jobs.h"

namespace {

// Stands for no memory limit in the cases that leave megabyteLimit out.
constexpr double Unlimited = 1e9;

struct Case {
    const char* title;
    Job job;
    double limit;  // in J
    double megabyteLimit = Unlimited;
};

// Runs the groups of measurements one after another and remembers in missed_ whether any figure
// was over its limit. clips_ must stay declared before yardstick_, whose initializer reads it.
class Benchmark {
public:
    explicit Benchmark(const std::string& clips)
        : clips_(clips + "/"), yardstick_(measureYardstick(clips_ + "yardstick.jpg")) {}

    // A missed limit does not stop the run, so the later groups are still measured. An exception
    // does, and ends up in main.
    bool run() {
        std::printf("%zu-bit DLL; J = %.2f ms\n", 8 * sizeof(void*), yardstick_);
        pictures();
        sound();
        threads();
        moreFrames("More frames: Vesk 1, 1080p", [&](uint32_t frames) {
            // Takes the clip to be 30 frames long: 60 frames are 2 rounds and 960 are 32. A clip
            // of another length would make the printed frame counts wrong.
            return writeRepeatedMovie(clips_ + "vesk1-1080p.vsk", frames / 30);
        });
        moreFrames("More frames: QuickTime, 320 x 240", writeQuickTimeMovie);
        morePixels();
        std::printf("\n%s\n", missed_ ? "A limit was missed." : "Every limit is met.");
        return !missed_;
    }

private:
    void pictures() {
        const std::string movie = clips_ + "vesk1-1080p.vsk";
        table("Pictures, for each frame",
              {{"Vesk 1, 1080p", readFrames(movie, "/Z0"), 0.5, 32},
               {"Vesk 2, integer path, 1080p", readFrames(clips_ + "vesk2-int-1080p.vsk", "/Z0"), 0.8, 32},
               {"Vesk 2, floating-point path, 1080p", readFrames(clips_ + "vesk2-flt-1080p.vsk", "/Z0"), 1.0,
                32},
               {"Glint, 480p", readFrames(clips_ + "glint-480p.gln", "/Z0"), 0.15},
               {"Vesk 1 scaled: /(1280 /)720", readFrames(movie, "/(1280 /)720"), 3.0},
               {"Vesk 1 with the median: /~1", readFrames(movie, "/~1"), 1.5},
               {"Vesk 1 to 8 bits: /Z1", readFrames(movie, "/Z1"), 5.0},
               {"One frame, own palette: /Z1 /E1", readFrames(movie, "/Z1 /E1"), 10}});
    }

    void sound() {
        const std::string movie = clips_ + "sound-music.vsk";
        // Written once, before any timing starts, and read by three of the cases. Sound jobs count
        // no frames, so their time is for the whole job and their later allocations stay 0.
        const std::string wav = writeWav(movie);
        table("Sound, for ten seconds", {{"Vesk track to PCM", readSound(movie, 0), 3},
                                         {"WAV to 22050 Hz", readSound(wav, 22050), 1},
                                         {"WAV compressed at level 104", compressSound(wav, 104), 20},
                                         {"WAV compressed at level 0", compressSound(wav, 0), 5}});
    }

    void table(const char* title, std::initializer_list<Case> cases) {
        std::printf("\n%-36s %8s %7s %7s %8s  %s\n", title, "ms", "J", "limit", "peak MB",
                    "blocks after frame 1");
        for (const Case& c : cases) {
            const Measurement m = measure(c.job);
            // Dividing by J makes the limits independent of the machine's speed: with J at 12 ms,
            // a job of 6 ms has the ratio 0.5 and just meets a limit of 0.5.
            const double ratio = m.milliseconds / yardstick_;
            std::printf("%-36s %8.2f %7.2f %7.2f %8.1f  %u", c.title, m.milliseconds, ratio, c.limit,
                        m.peakMegabytes, m.laterAllocations);
            // A single allocation after the first frame is a miss, however fast the job is.
            endLine(ratio <= c.limit && m.peakMegabytes <= c.megabyteLimit && m.laterAllocations == 0);
        }
    }

    void threads() {
        const Job job = readFrames(clips_ + "vesk1-1080p.vsk", "/(1280 /)720");
        const double alone = scalingMilliseconds(job, 1);
        const double together = scalingMilliseconds(job, 8);
        std::printf("\nScaling alone: %.2f ms on one thread, %.2f ms on eight, %.1f times faster (limit 3)",
                    alone, together, alone / together);
        // Compares two times from the same machine, so no yardstick is needed: 30 ms alone and 10
        // ms together just pass.
        endLine(alone >= 3 * together);
    }

    // In step means that the time for each unit grows by less than half over a range of sixteen times.
    void moreFrames(const char* title, const std::function<std::string(uint32_t frames)>& writeMovie) {
        std::printf("\n%-36s %8s %24s\n", title, "ms/frame", "peak MB");
        Measurement first{};
        for (const uint32_t frames : {60, 240, 960}) {
            // The movie is written while the argument is evaluated, so writing it is not part of
            // the measured time.
            const Measurement m = measure(readFrames(writeMovie(frames), "/Z0"));
            // The shortest movie sets the base for all three lines, its own included.
            if (frames == 60) first = m;
            std::printf("%4u frames %33.2f %24.1f", frames, m.milliseconds, m.peakMegabytes);
            // From a base of 2 ms a frame, the longer movies must stay under 3 ms. The peak may
            // rise by less than 0.1 MB, which catches memory that grows with the number of frames.
            endLine(m.milliseconds < 1.5 * first.milliseconds && m.peakMegabytes < first.peakMegabytes + 0.1);
        }
    }

    void morePixels() {
        std::printf("\n%-36s %8s %24s\n", "More pixels: halved, median, 8 bits", "ns/pixel", "peak MB");
        double smallest = 0;
        for (const uint32_t height : {540, 1080, 2160}) {
            // Gives 960, 1920 and 3840. Each step has four times the pixels of the one before,
            // sixteen times over the whole range.
            const uint32_t width = height * 16 / 9;
            const Measurement m = measure(readFrames(writeRawFrames(width, height), "/(-0.5 /)-0.5 /~1 /Z1"));
            // 1e6 turns milliseconds into nanoseconds: 8.3 ms for 1920 x 1080 is about 4 ns a
            // pixel.
            const double perPixel = m.milliseconds * 1e6 / (width * height);
            if (height == 540) smallest = perPixel;
            std::printf("%4u x %-4u %33.2f %24.1f", width, height, perPixel, m.peakMegabytes);
            // Only the time is judged here; the peak is printed for information.
            endLine(perPixel < 1.5 * smallest);
        }
    }

    // Ends a line that the caller has printed without a newline. The flush shows it before the
    // next measurement starts. missed_ is only ever switched on, so a later good line does not
    // hide a miss.
    void endLine(bool withinLimits) {
        std::printf("%s\n", withinLimits ? "" : "  MISSED");
        std::fflush(stdout);
        missed_ |= !withinLimits;
    }

    std::string clips_;
    double yardstick_;
    bool missed_ = false;
};

}  // namespace

int main(int argc, char** argv) try {
    if (argc != 2) throw std::runtime_error("usage: bench CLIPS_DIRECTORY");
    // 1 means that a limit was missed, while 2, from the handler below, means that the measuring
    // itself did not get through.
    return Benchmark(argv[1]).run() ? 0 : 1;
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
}
