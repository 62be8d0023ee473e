// The order in which the readers are tried.
#include "core/bytes.h"
#include "core/paths.h"
#include "core/text.h"
#include "gfile/open.h"

namespace zor::gfile {
namespace {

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

bool anyOpens(Record& gf, const char* name, std::initializer_list<const Source*> sources) {
    return std::ranges::any_of(
        sources, [&](const Source* source) { return attempt(gf, *source, name) == OpenResult::Opened; });
}

// The readers that may be slow to refuse a file, or take one that another reads better. The extension can
// pull one forward, a failure can pass some over, and none is tried twice.
class LateReaders {
public:
    LateReaders(Record& gf, const char* name) : gf_(gf), name_(name) {}

    bool open() {
        const Step favourite = stepOfExtension();
        if (favourite != End) {
            const OpenResult result = tryOnce(favourite);
            if (result == OpenResult::Opened) return true;
            if (result == OpenResult::LeftToQuickTime && tryOnce(QuickTime) == OpenResult::Opened)
                return true;
        }
        for (Step step = DirectShow; step != End;) {
            const OpenResult result = tryOnce(step);
            if (result == OpenResult::Opened) return true;
            const bool toQuickTime =
                result == OpenResult::LeftToQuickTime || (step == Avi && favourite == QuickTime);
            step = toQuickTime ? QuickTime : Step(step + 1);
        }
        return false;
    }

private:
    enum Step { DirectShow, Avi, Tiff, Jpeg, QuickTime, Png, End };

    static constexpr const Source* Sources[End] = {&directShowSource, &aviSource,       &tiffSource,
                                                   &jpegSource,       &quickTimeSource, &pngSource};

    Step stepOfExtension() const {
        static constexpr struct {
            const char* extension;
            Step step;
        } Favourites[] = {{".png", Png},   {".jpg", Jpeg},     {".jpeg", Jpeg},    {".tif", Tiff},
                          {".tiff", Tiff}, {".qt", QuickTime}, {".mov", QuickTime}};
        for (const auto& favourite : Favourites) {
            if (extensionIs(name_, favourite.extension)) return favourite.step;
        }
        return End;
    }

    // Whether the name has no extension, and there is no file with this one.
    bool isAbsent(const char* extension) const {
        char name[NameSize];
        return !HasExtension(name_) && !(withDefaultExtension(name, name_, extension) && fileOpens(name));
    }

    OpenResult tryOnce(Step step) {
        if (std::exchange(tried_[step], true)) return OpenResult::Refused;
        if (step == Avi && isAbsent(".avi")) return OpenResult::LeftToQuickTime;
        if (step == QuickTime && isAbsent(".mov")) return OpenResult::Refused;
        return attempt(gf_, *Sources[step], name_);
    }

    Record& gf_;
    const char* name_;
    bool tried_[End] = {};
};

bool openPictures(Record& gf, const char* name) {
    if (anyOpens(gf, name, {&flicSource, &glintSource, &veskSource, &embeddedSource, &rlaSource}))
        return true;
    ZorVICInit();
    return anyOpens(gf, name, {&bmpSource, &pcxSource, &tgaSource, &gifSource}) ||
           LateReaders(gf, name).open();
}

}  // namespace

bool detectSource(Record& gf, const char* name) {
    if (HasExtension(name) && !fileOpens(name)) return false;
    return (!isWave(name) && openPictures(gf, name)) || anyOpens(gf, name, {&soundSource, &rawSource});
}

}  // namespace zor::gfile
