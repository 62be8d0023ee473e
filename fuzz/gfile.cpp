// GFileOpen and GFileGet on any file, under varied settings.
#include <algorithm>
#include <filesystem>
#include <string_view>

#include "input.h"
#include "support/pictures.h"

namespace {

constexpr u32 MostPixels = 100000;
constexpr u32 MostFrames = 4;

// Text is a list; its lines name the files in the current directory.
bool isList(zor::ByteSpan bytes) {
    // Empty input counts as a list as well, since it holds no zero byte.
    return bytes.size() < 400 && std::ranges::count(bytes, 0) == 0;
}

// Opening a list takes as long as its repeats ask for, and other directories are none of a test's business.
bool isReasonable(std::string_view list) {
    for (size_t at = list.find('/'); at != list.npos; at = list.find('/', at + 1)) {
        // Looks at up to three characters behind each slash. The first must be one of the switch
        // letters, which turns down most paths. A repeat may have one digit: "/L5" at the end of a
        // line passes, while "/L12" and "/L+5" do not.
        const std::string_view rest = list.substr(at + 1, 3);
        if (rest.size() < 2 || rest.find_first_of("SELsel") != 0) return false;
        if (rest.find_first_of("Ll") == 0 && rest.find_last_of("0123456789+") == 2) return false;
    }
    return list.find('\\') == list.npos;
}

test::PictureSettings chooseSettings(fuzz::Input& input) {
    std::string switches;
    const auto maybe = [&](const char* name, std::initializer_list<const char*> values) {
        // Each switch is left out unless the draw is 0, so most runs combine only a few. No
        // separator is needed, as the next switch starts with its own slash.
        if (input.choose(4) == 0) switches += std::string(name) + input.oneOf(values);
    };
    maybe("/(", {"1", "17", "-1", "-0.3", "-2", "2000000000"});
    maybe("/)", {"1", "2", "33", "-1", "-1.5"});
    maybe("/X", {"1", "7", "-3", "900", "-2147483648"});
    maybe("/Y", {"1", "20", "-2", "2147483647"});
    maybe("/W", {"1", "2", "45", "200"});
    maybe("/H", {"1", "3", "90"});
    maybe("/S", {"2", "5", "-2", "-99"});
    maybe("/E", {"1", "3", "-1", "-99"});
    maybe("/F", {"1", "-40", "60"});
    maybe("/A", {"7", "29.97", "50"});
    maybe("/:", {"3000", "-1", "335544320"});
    maybe("/~", {"1"});
    maybe("/{", {"20", "200"});
    maybe("/}", {"16", "-1"});
    maybe("/[", {"0", "150", "-1"});
    maybe("/]", {"2.2", "-1", "0"});
    maybe("/$", {"1", "999"});
    maybe("/D", {"1", "2"});
    maybe("/T", {"1", "2"});
    // These are relative names, so the settings must be used with the vectors directory as the
    // current one.
    maybe("/&", {"convert-movie.raw", "convert-take001.tga", "absent"});

    test::PictureSettings settings(switches);
    const u32 someFlags = input.choose(1 << 18);
    // Besides no flags and kept alpha alone, takes 18 arbitrary bits, either as they are or
    // without a palette mode.
    settings.flags = input.oneOf({0u, u32{GFileKeepAlpha}, someFlags, someFlags & ~GFilePaletteModeMask});
    settings.framesPerPalette = input.oneOf({0, 1, 2});
    // A value that is listed twice is drawn more often; 300 lies beyond a palette of 256.
    settings.firstColor = input.oneOf({0, 0, 5, 250, 300});
    settings.colorCount = input.oneOf({256, 256, 0, 1, 16});
    return settings;
}

// The work that a few frames take is bounded by these, not by the size of the file.
bool isSmall(const GFile& gf) {
    return gf.srcWidth * gf.srcHeight <= MostPixels && gf.scaledWidth * gf.scaledHeight <= MostPixels &&
           gf.outWidth * gf.outHeight <= MostPixels && gf.firstFrame <= 30 &&
           gf.frameCount / gf.outFrameCount <= 30;
}

u32 analysisMessages;

u8 cancelLongAnalysis(const char* text, u32) {
    fuzz::Input::require(text, "a message has no text");
    // Only texts that begin with "Analyzing" are counted. The limit is 8, so the ninth returns 1.
    return std::string_view(text).starts_with("Analyzing") && ++analysisMessages > 2 * MostFrames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    fuzz::Input input(data, size);
    const bool list = isList(input.bytes());
    if (list && !isReasonable({reinterpret_cast<const char*>(data), size})) return 0;
    const char* name = input.file(list ? ".lst" : input.oneOf({".dat", ".png", ".jpg", ".mov", ".exe"}));

    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(ZORUTIL_VECTORS_DIR);
    // The counter is global, so it must start afresh for each input.
    analysisMessages = 0;
    // gf lives only as long as this if statement, so it is gone before the directory changes back.
    // Input that does not open, or is too large, is read no further.
    if (test::PictureInput gf(name, chooseSettings(input), cancelLongAnalysis); gf && isSmall(*gf.record())) {
        for (u32 frame = 0; frame < MostFrames; frame++) {
            gf.next();
            // A reset between frames makes the next read start from a state that plain playing
            // does not reach.
            if (input.choose(8) == 0) GFileReset(gf.record());
        }
    }
    // The next input must start from the same directory as this one.
    std::filesystem::current_path(home);
    return 0;
}
