/*
 * Wraps conversions with the DLL as jobs, and times the threaded part of a picture job separately.
 * The job makers capture their arguments by value, so a job can be run again and again, each time
 * from open to close. Only the frame reader advances progress.frames. For scalingMilliseconds a
 * Crew becomes the library's threader and adds up the time between entering and leaving that
 * callback.
 */
#include "jobs.h"

#include <windows.h>
#include <zorutil/zorutil.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

void require(bool holds, const std::string& otherwise) {
    if (!holds) throw std::runtime_error(otherwise);
}

// A runner with threads of its own, which sleep between jobs. It keeps count of its time.
class Crew {
public:
    explicit Crew(unsigned threads) {
        current_ = this;
        // The calling thread works too, so a crew of 1 has no helpers and a crew of 8 has seven.
        for (unsigned i = 1; i < threads; i++) helpers_.emplace_back([this] { help(); });
        GFileSetThreader([](ThreaderWorkFn work, ThreaderJob* job) ZOR_CDECL { current_->run(work, job); });
    }

    ~Crew() {
        // The threader goes first, so that no new round starts. Dismissed then ends the helpers'
        // loops, and the join comes with helpers_, which is declared last and so destroyed before
        // the fields that the helpers still read.
        GFileSetThreader(nullptr);
        announce(Dismissed);
    }

    std::chrono::duration<double, std::milli> busy{};

private:
    static constexpr LONG Dismissed = -1;

    void announce(LONG round) {
        round_ = round;
        WakeByAddressAll(&round_);
    }

    void run(ThreaderWorkFn work, ThreaderJob* job) {
        const auto start = std::chrono::steady_clock::now();
        work_ = work;
        job_ = job;
        // work_ and job_ must be in place before the helpers wake.
        announce(round_ + 1);
        work(job);
        // A helper that wakes late now finds no job. One that already took it is counted in
        // working_, so the wait below keeps the job alive until that helper is done.
        job_ = nullptr;
        while (working_ != 0) YieldProcessor();  // for the last piece at most
        busy += std::chrono::steady_clock::now() - start;
    }

    void help() {
        for (LONG seen = 0; seen != Dismissed;) {
            // Returns at once if the round has already moved on, so a round announced before this
            // thread gets here is not lost.
            WaitOnAddress(&round_, &seen, sizeof seen, INFINITE);
            seen = round_;
            // Counted before job_ is read: either run sees this helper and waits, or the helper
            // sees null.
            working_++;
            if (ThreaderJob* job = job_) work_(job);
            working_--;
        }
    }

    static inline Crew* current_;
    std::atomic<LONG> round_ = 0;
    std::atomic<unsigned> working_ = 0;
    std::atomic<ThreaderJob*> job_ = nullptr;
    ThreaderWorkFn work_ = nullptr;
    std::vector<std::jthread> helpers_;
};

}  // namespace

Job readFrames(const std::string& name, const std::string& switches) {
    return [=](Progress& progress) {
        uint32_t flags = 0, median = 0;
        int32_t width = 0, height = 0, end = 0;
        // The parser takes writable text, and the captured string is const, so each run hands it a
        // fresh copy.
        GFileCommandLine(std::string(switches).data(), &flags, {}, {}, {}, {}, &median, {}, {}, {}, {}, {},
                         &width, &height, {}, {}, {}, {}, {}, &end, {}, {}, {}, {}, {}, {}, {});
        GFile* input =
            GFileOpen(name.c_str(), flags, 0, 0, 0, 0, width, height, 0, 0, 0, 0, 0, end, 0, 0, 256, 0,
                      GFileStaticWhenComputed, GFileDitherAutomatic, nullptr, nullptr, nullptr);
        require(input, "cannot open " + name);
        // The count rises only after a frame has been read, so the first frame's allocations still
        // fall under frames == 0 in the memory meter.
        for (; !input->endReached; progress.frames++) {
            require(GFileGet(input, median, 0, 0, 100, 1.0F, 0), "cannot read " + name);
        }
        GFileClose(input);
    };
}

Job readSound(const std::string& name, uint32_t rate) {
    return [=](Progress&) {
        SFile* sound = SFileOpen(name.c_str(), rate, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        require(sound, "cannot open " + name);
        uint8_t piece[16384];
        while (!sound->ended) SFileGet(sound, piece, sizeof piece);
        SFileClose(sound);
    };
}

Job compressSound(const std::string& name, uint32_t level) {
    return [=](Progress&) {
        // 11760 bytes, a fifteenth of a second at 44100 Hz with 4 bytes for each sample.
        constexpr uint32_t BlockBytes = 44100 * 4 / 15;  // one frame of a movie
        CSFile* sound = CSFileOpen(name.c_str(), level, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        ZorFile* output = ZorFileCreate(0, "blocks.bin");
        require(sound && output, "cannot compress " + name);
        CSFileSetOutput(sound, output);
        do {
            CSFilePut(sound, BlockBytes);
        } while (sound->blockSampleBytes != 0);
        CSFileClose(sound);
        ZorFileClose(output);
    };
}

double scalingMilliseconds(const Job& job, unsigned threads) {
    Crew crew(threads);
    double best = 1e9;
    for (int round = 0; round < 5; round++) {
        Progress progress;
        crew.busy = {};
        job(progress);
        // Suits only jobs that count frames; with none, the quotient never falls below the
        // starting value.
        best = std::min(best, crew.busy.count() / progress.frames);
    }
    return best;
}
