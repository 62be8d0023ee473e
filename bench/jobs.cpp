#include "jobs.h"

#include <windows.h>
#include <zorutil/zorutil.h>

#include <chrono>
#include <stdexcept>

namespace {

void require(bool holds, const std::string& otherwise) {
    if (!holds) throw std::runtime_error(otherwise);
}

// A runner on the system's thread pool that keeps count of its time.
struct {
    unsigned threads;
    PTP_WORK helpers;
    ThreaderWorkFn work;
    ThreaderJob* job;
    std::chrono::duration<double, std::milli> busy;
} runner;

void ZOR_CDECL run(ThreaderWorkFn work, ThreaderJob* job) {
    const auto start = std::chrono::steady_clock::now();
    runner.work = work;
    runner.job = job;
    for (unsigned i = 1; i < runner.threads; i++) SubmitThreadpoolWork(runner.helpers);
    work(job);
    WaitForThreadpoolWorkCallbacks(runner.helpers, TRUE);
    runner.busy += std::chrono::steady_clock::now() - start;
}

}  // namespace

Job readFrames(const std::string& name, const std::string& switches) {
    return [=](Progress& progress) {
        uint32_t flags = 0, median = 0;
        int32_t width = 0, height = 0, end = 0;
        GFileCommandLine(std::string(switches).data(), &flags, {}, {}, {}, {}, &median, {}, {}, {}, {}, {},
                         &width, &height, {}, {}, {}, {}, {}, &end, {}, {}, {}, {}, {}, {}, {});
        GFile* input =
            GFileOpen(name.c_str(), flags, 0, 0, 0, 0, width, height, 0, 0, 0, 0, 0, end, 0, 0, 256, 0,
                      GFileStaticWhenComputed, GFileDitherAutomatic, nullptr, nullptr, nullptr);
        require(input, "cannot open " + name);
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
    const auto help = [](PTP_CALLBACK_INSTANCE, void*, PTP_WORK) CALLBACK { runner.work(runner.job); };
    runner.threads = threads;
    runner.helpers = CreateThreadpoolWork(help, nullptr, nullptr);
    require(runner.helpers, "no thread pool");
    GFileSetThreader(run);
    double best = 1e9;
    for (int round = 0; round < 5; round++) {
        Progress progress;
        runner.busy = {};
        job(progress);
        best = std::min(best, runner.busy.count() / progress.frames);
    }
    GFileSetThreader(nullptr);
    CloseThreadpoolWork(runner.helpers);
    return best;
}
