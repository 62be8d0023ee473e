// zorconv INPUT OUTPUT [switches]: one whole conversion with zorutil.
#include <zorutil/zorutil.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char Usage[] = R"(usage: zorconv INPUT OUTPUT [switches]

INPUT    a movie, a still, a list (.lst) or numbered files such as shot???.tga*1-50
OUTPUT   .avi with the input's sound, numbered .bmp .jpg .png .tga .tif,
         or with /Z1 also .gif .flc .pcx; it is replaced without asking

Range    /S first frame   /E last frame (negative: from the end)
Rate     /F play the input at this rate   /A output rate, dropping or repeating frames
Size     /( width   /) height (-1 keeps the shape, -0.5 halves, -2 doubles)
Window   /X left   /Y top   /W width   /H height
Mode     /Z the sum of: 1 8-bit, 2 8-bit with a computed palette, 3 one for each input palette;
            100 triangle or 200 box scaling; 1000 keep, 2000 premultiply or 3000 also fill alpha
         /; deinterlace: 1 or 2 keeps that field, 8 blends
Filters  /~1 median   /: smoothing   /{ levels   /} black level   /[ brightness %   /] gamma
Palette  /Q colours   /I first colour   /U frames for each palette   /$ alternating colours
         /& file to take colours from   /D static colours and /T dither: 1 always, 2 never
Sound    /R rate   /B bits   /C channels
)";

// The switches in the form in which the two parsers fill them in and the open calls take them.
// main zeroes the whole record first, which also makes paletteFile an empty string.
struct Settings {
    uint32_t flags, playRateNum, playRateDen, outRateNum, outRateDen;
    uint32_t median, smooth, levels, brightness, black;
    float gamma;
    int32_t width, height, x, y, startFrame, endFrame;
    uint32_t cropWidth, cropHeight;
    uint32_t framesPerPalette, firstColor, colorCount, alternateColors;
    uint8_t staticColors, ditherMode;
    char paletteFile[1024];
    uint32_t soundRate, soundBits, soundChannels;
};

// Set by fail, also from a message that arrives in the middle of a library call. convert reads it
// at the end, so one error message is enough to make the whole conversion fail.
bool failed = false;
int progressLength = 0;           // of the line that the next message overwrites
std::vector<std::string> inputs;  // every file that is read, as comparablePath gives it

std::string comparablePath(std::string path) {
    // ExpandFileName writes its result in place, so the string is given room first and is cut at
    // the terminating null afterwards.
    path.resize(path.size() + ZorPathSize);
    ExpandFileName(path.data());
    path.resize(path.find('\0'));
    // Lower case makes names that differ only in case compare equal. The cast is needed because
    // tolower is undefined for negative values other than EOF.
    for (char& c : path) c = char(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

void show(const std::string& text, bool staysOnScreen) {
    // Returns to the start of the line and pads the text to the length of the last message, so
    // that nothing of it remains: a text of 4 characters after one of 14 gets 10 spaces. A message
    // that stays ends its line, which leaves nothing to pad over next time.
    std::fprintf(stderr, "\r%-*s%s", progressLength, text.c_str(), staysOnScreen ? "\n" : "");
    std::fflush(stderr);
    progressLength = staysOnScreen ? 0 : int(text.size());
}

// Always returns false, so that a caller can report and give up in one statement.
bool fail(const std::string& reason) {
    show(reason, true);
    failed = true;
    return false;
}

// Receives the library's messages. Errors and crashes mark the run as failed, warnings stay on the
// screen, and the rest overwrite one another. A null message counts as empty text.
uint8_t ZOR_STDCALL onMessage(const char* message, uint32_t level) {
    const std::string text = message ? message : "";
    // Only these messages tell the entries of a list.
    if (text.starts_with("Opening ") && text.ends_with("..."))
        inputs.push_back(comparablePath(text.substr(8, text.size() - 11)));
    if (level == MessageError || text.starts_with("Crash while")) {
        fail(text);
    } else {
        show(text, level == MessageWarning);
    }
    return 0;
}

void ZOR_CDECL runOnEveryProcessor(ThreaderWorkFn work, ThreaderJob* job) {
    std::vector<std::jthread> helpers;
    // One helper for each processor but the first, so 8 processors give 7. When the count is
    // unknown it is 0, and the calling thread does all the work alone.
    for (unsigned n = std::thread::hardware_concurrency(); n > 1; n--) helpers.emplace_back(work, job);
    // The helpers are joined when the vector goes out of scope, so no thread touches the job after
    // the return.
    work(job);
}

// Where the picture and the sound have the same switch, it is the picture's.
bool readSwitches(std::string line, Settings& s) {
    // Points into the by-value copy, so the parsers can change the text without touching the
    // caller's string.
    char* const cmd = line.data();
    GFileCommandLine(cmd, &s.flags, &s.playRateNum, &s.playRateDen, &s.outRateNum, &s.outRateDen, &s.median,
                     &s.smooth, &s.levels, &s.brightness, &s.gamma, &s.black, &s.width, &s.height, &s.x, &s.y,
                     &s.cropWidth, &s.cropHeight, &s.startFrame, &s.endFrame, &s.framesPerPalette,
                     &s.firstColor, &s.colorCount, &s.alternateColors, &s.staticColors, &s.ditherMode,
                     s.paletteFile);
    SFileCommandLine(cmd, &s.soundRate, &s.soundBits, &s.soundChannels, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    // Whatever text is left after both parsers was understood by neither, and is reported as it
    // stands.
    Trim(cmd);
    return *cmd == '\0' || fail(std::string("Not understood: ") + cmd);
}

// A '?' in name stands for a digit.
bool sparesTheInputs(const std::string& name) {
    const std::string output = comparablePath(name);
    const auto matches = [](char in, char out) {
        return in == out || (out == '?' && in >= '0' && in <= '9');
    };
    for (const std::string& input : inputs) {
        if (std::ranges::equal(input, output, matches))
            return fail("The output would overwrite the input " + input);
    }
    return true;
}

// The sound of the frames that in delivers.
SFile* openSound(const GFile& in, const Settings& s) {
    // The start is rounded down and the end up, so that no sound of the range is cut off. At
    // 30000/1001 frames a second, frame 100 lies at 3336.67 ms: 3336 as a start, 3337 as an end.
    // The product is formed in 64 bits, as it soon outgrows 32.
    const auto milliseconds = [&](uint32_t frames, uint32_t roundUp) {
        return int32_t((uint64_t{frames} * 1000 * in.srcRateDen + roundUp) / in.srcRateNum);
    };
    return SFileOpen(in.name, s.soundRate, s.soundBits, s.soundChannels, milliseconds(in.firstFrame, 0),
                     milliseconds(in.firstFrame + in.frameCount, in.srcRateNum - 1), in.trackIds[0], 0, 0, 0,
                     onMessage);
}

void copyDueSound(SFile& sound, OGFile& out) {
    // The output says how many bytes it wants at this point, in the format that the sound
    // delivers.
    std::vector<uint8_t> samples(OGFilePutSoundAmount(&out, sound.outRate, sound.outBits, sound.outChannels));
    uint32_t filled = 0;
    // Stops when less than one whole sample frame fits: of 10 bytes wanted with frames of 4, 8 are
    // filled. At the end of the sound the output gets only what was read, which may be nothing.
    while (!sound.ended && samples.size() - filled >= sound.outFrameBytes) {
        filled += SFileGet(&sound, &samples[filled], uint32_t(samples.size()) - filled);
    }
    OGFilePutSound(&out, samples.data(), filled);
}

void copyFrames(GFile& in, SFile* sound, OGFile& out, const Settings& s) {
    // An output error only ends the loop here; convert finds it in out.error and reports it.
    while (!in.endReached && !out.error) {
        if (!GFileGet(&in, s.median, s.smooth, s.levels, s.brightness, s.gamma, s.black)) {
            fail(std::string("Error reading: ") + in.name);
            return;
        }
        OGFilePut(&out, in.outBuffer, &in.palette);
        // Follows each picture, so that picture and sound stay interleaved in the file.
        if (sound) copyDueSound(*sound, out);
    }
    if (sound) copyDueSound(*sound, out);  // of a last frame that outlasts the sound's lead
}

// Closes a record when its owner goes.
template <auto Close>
struct CloseWith {
    void operator()(auto* record) const { Close(record); }
};

// Opens the input, checks the output name against everything read so far, and only then creates
// the output, which replaces an existing file. The owners close whatever is open on each early
// return.
bool convert(const char* input, const std::string& output, const Settings& s) {
    const std::unique_ptr<GFile, CloseWith<GFileClose>> in(GFileOpen(
        input, s.flags, s.playRateNum, s.playRateDen, s.outRateNum, s.outRateDen, s.width, s.height, s.x, s.y,
        s.cropWidth, s.cropHeight, s.startFrame, s.endFrame, s.framesPerPalette, s.firstColor, s.colorCount,
        s.alternateColors, s.staticColors, s.ditherMode, s.paletteFile, "Converting", onMessage));
    if (!in) return false;
    inputs.push_back(comparablePath(in->name));
    // The palette file is read as well, so it must not be overwritten either.
    inputs.push_back(comparablePath(s.paletteFile));
    if (!sparesTheInputs(HasExtension(output.c_str()) ? output : output + ".flc")) return false;

    // comparablePath has lowered the case, so .AVI counts too.
    const bool carriesSound = in->hasSound && comparablePath(output).ends_with(".avi");
    const std::unique_ptr<SFile, CloseWith<SFileClose>> sound(carriesSound ? openSound(*in, s) : nullptr);
    if (carriesSound && !sound) return false;

    // Until the first frame is read, outPitch counts pixels, as the output wants it.
    std::unique_ptr<OGFile, CloseWith<OGFileClose>> out(
        OGFileCreate(nullptr, output.c_str(), in->outFrameCount, in->outRateNum, in->outRateDen, in->outWidth,
                     in->outHeight, in->outPitch, onMessage, OGFileAskNothing, s.flags));
    if (!out) return false;
    if (!sparesTheInputs(out->name)) return false;  // numbered stills, of which none is written yet

    copyFrames(*in, sound.get(), *out, s);
    // Copied before the close, along with the error state, because the record is gone afterwards.
    const std::string description = out->kind == OGFileGif ? out->firstName : out->description;
    const bool allWritten = !out->error;
    // release gives up ownership, so the record is not closed a second time. A size of 0 is
    // treated as a failed write.
    const uint64_t size = OGFileClose(out.release());
    if (!allWritten || size == 0) fail("Error writing: " + output);
    if (failed) return false;
    char bytes[32];
    show("Wrote " + description + ": " + std::to_string(in->outFrameCount) + " frame(s), " +
             CommaNum(bytes, size) + " bytes",
         true);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs(Usage, stdout);
        return 2;
    }
    std::string switches;
    // The space keeps the end of one argument apart from the start of the next.
    for (int i = 3; i < argc; i++) switches += std::string(argv[i]) + ' ';
    Settings settings = {};
    if (!readSwitches(switches, settings)) return 2;

    // Set before convert opens the input, so that all of the picture work can use it.
    GFileSetThreader(runOnEveryProcessor);
    return convert(argv[1], argv[2], settings) ? 0 : 1;
}
