// The order in which the readers are tried.
#include "core/bytes.h"
#include "core/paths.h"
#include "core/text.h"
#include "gfile/open.h"

namespace zor::gfile {
namespace {

enum Step : u8 {
    Flic,
    Glint,
    Vesk,
    Embedded,
    Rla,
    Bmp,
    Pcx,
    Tga,
    Gif,
    DirectShow,
    Avi,
    Tiff,
    Jpeg,
    QuickTime,
    Png,
    SoundOnly,
    RawFrames,
    End
};

struct DetectionStep {
    const Source* source;

    // Runs when the order comes to the step, outside its guard.
    void (*prepare)() = nullptr;

    // Names with these extensions have this reader tried first among the ones that may be slow to refuse a
    // file, or take one that another reads better; it then has had its turn.
    const char* favouredBy[2] = {};

    // Where a file goes that the reader passes on. When that reader was the favourite, so does every file
    // that this one refuses, which then goes on past it. Without it, passing on is refusing.
    Step passesTo = End;

    // A name without an extension is passed on when no file has the reader's.
    bool needsFile = false;
};

// Readers that are quick and sure come before the platform's. Indexed by Step.
constexpr DetectionStep Steps[End] = {
    {.source = &FlicSource},
    {.source = &GlintSource},
    {.source = &VeskSource},
    {.source = &EmbeddedSource},
    {.source = &RlaSource},
    {.source = &BmpSource, .prepare = [] { ZorVICInit(); }},
    {.source = &PcxSource},
    {.source = &TgaSource},
    {.source = &GifSource},
    {.source = &DirectShowSource},
    {.source = &AviSource, .passesTo = QuickTime, .needsFile = true},
    {.source = &TiffSource, .favouredBy = {".tif", ".tiff"}},
    {.source = &JpegSource, .favouredBy = {".jpg", ".jpeg"}, .passesTo = QuickTime},
    {.source = &QuickTimeSource, .favouredBy = {".qt", ".mov"}, .needsFile = true},
    {.source = &PngSource, .favouredBy = {".png"}},
    {.source = &SoundOnlySource},
    {.source = &RawSource},
};
static_assert(Steps[DirectShow].source == &DirectShowSource && Steps[QuickTime].source == &QuickTimeSource &&
              Steps[SoundOnly].source == &SoundOnlySource && Steps[RawFrames].source == &RawSource);

// The favourite goes just before this step, once.
constexpr Step FavouriteBefore = DirectShow;

bool fileOpens(const char* name) {
    return openForReading(name) != nullptr;
}

bool isWave(const char* name) {
    char waveName[NameSize];
    if (!withDefaultExtension(waveName, name, ".wav")) return false;
    const OwnedFile file = openForReading(waveName, 1024);
    u32 head[3];
    return file && readExactly(file.get(), head, sizeof head) && head[0] == fourCc("RIFF") &&
           head[2] == fourCc("WAVE");
}

Step favouriteOf(const char* name) {
    for (u32 step = 0; step < End; step++) {
        for (const char* extension : Steps[step].favouredBy) {
            if (extension && extensionIs(name, extension)) return Step(step);
        }
    }
    return End;
}

OpenResult attempt(Record& gf, const Source& source, const char* callersName) {
    char name[NameSize];
    if (!withDefaultExtension(name, callersName, source.extension ? source.extension : "")) {
        return OpenResult::Refused;
    }
    copyText(gf.name, name);
    gf.source = &source;
    OpenResult result{};
    if (!os::guarded([&] { result = source.open(gf, name); })) result = OpenResult::Refused;
    if (result != OpenResult::Opened) {
        if (source.close) static_cast<void>(os::guarded([&] { source.close(gf); }));
        gf.source = nullptr;
    }
    return result;
}

// Whether the name has no extension, and there is no file with this one.
bool isAbsent(const char* callersName, const char* extension) {
    char name[NameSize];
    return !HasExtension(callersName) &&
           !(withDefaultExtension(name, callersName, extension) && fileOpens(name));
}

OpenResult attempt(Record& gf, const DetectionStep& step, const char* name) {
    if (step.prepare) step.prepare();
    if (step.needsFile && isAbsent(name, step.source->extension)) return OpenResult::Passed;
    return attempt(gf, *step.source, name);
}

}  // namespace

bool detectSource(Record& gf, const char* name) {
    if (HasExtension(name) && !fileOpens(name)) return false;
    const Step favourite = favouriteOf(name);
    bool tried[End] = {};
    Step resume = End;  // while the favourite leads: where the order takes up again
    for (Step step = isWave(name) ? SoundOnly : Flic; step != End;) {
        if (step == FavouriteBefore && favourite != End && !tried[favourite]) {
            resume = std::exchange(step, favourite);
        }
        const DetectionStep& row = Steps[step];
        const OpenResult result =
            std::exchange(tried[step], true) ? OpenResult::Refused : attempt(gf, row, name);
        if (result == OpenResult::Opened) return true;

        const bool passed = row.passesTo != End &&
                            (result == OpenResult::Passed || (resume == End && row.passesTo == favourite));
        if (passed) {
            step = row.passesTo;
        } else if (resume != End) {
            step = std::exchange(resume, End);
        } else {
            step = Step(step + 1);
        }
    }
    return false;
}

}  // namespace zor::gfile
