// Any bytes as a sound: opened with varied settings, read, reset, read again, and compressed.
#include <filesystem>
#include <vector>

#include "input.h"
#include "zorutil/csfile.h"

namespace {

struct Settings {
    u32 rate, bits, channels;
    i32 start, end;
    u32 track, rawFormat, rawOffset;
};

u8 ZOR_STDCALL ignore(const char*, u32) {
    return 0;
}

// The braces evaluate the draws from top to bottom, so moving or adding a field changes the
// settings that a saved input leads to. Repeated zeros make the defaults likelier; a raw format
// comes up in about one run of 16.
Settings chooseSettings(fuzz::Input& input) {
    return {
        .rate = input.oneOf<u32>({0, 0, 0, 1000, 8000, 22050, 44101, 96000, 0xFFFFFFFF}),
        .bits = input.oneOf<u32>({0, 8, 16, 24}),
        .channels = input.choose(4),
        .start = input.oneOf<i32>({0, 0, 0, 0, 1, 70, -2, -3, INT32_MIN}),
        .end = input.oneOf<i32>({0, 0, 0, 0, 90, 5000, -3, INT32_MAX}),
        .track = input.oneOf<u32>({0, 0, 0, 0, 1, 2, 3, 4, 7}),
        .rawFormat = input.choose(16) == 0 ? input.choose(400000) : 0,
        .rawOffset = input.choose(5000),
    };
}

void readSome(fuzz::Input& input, SFile* sound) {
    for (int call = 0; call < 12 && !sound->ended; call++) {
        std::vector<u8> piece(input.oneOf<u32>({0, 3, 1001, 6000, 6000}));
        const u32 bytes = SFileGet(sound, piece.data(), u32(piece.size()));
        input.require(bytes <= piece.size() && bytes % sound->outFrameBytes == 0, "not whole frames");
        // No bytes are right only at the end or when the buffer cannot hold one frame, such as 3
        // bytes for frames of 4.
        input.require(bytes != 0 || sound->ended || piece.size() < sound->outFrameBytes, "no progress");
        input.require(sound->remaining <= sound->total, "more remains than there is");
    }
}

// Opens the same file a second time, while the caller still has its own sound open, and writes up
// to three blocks.
void compress(fuzz::Input& input, const char* name, const Settings& s) {
    const u32 level = input.oneOf<u32>({0, 57, 100, 104, 199, 200, 230});
    const u32 flags = input.choose(4);
    const u32 leadIn = input.oneOf<u32>({0, 0, 7});
    const u32 length = input.oneOf<u32>({0, 0, 40});
    CSFile* writer = CSFileOpen(name, level, flags & 1, flags & 2, leadIn, length, s.rate, s.bits, s.channels,
                                s.start, s.end, s.track, s.rawFormat, s.rawOffset, nullptr);
    ZorFile* output = ZorFileOpen(0, "/dev/null", ZorFileReadWrite);
    if (writer) {
        CSFileSetOutput(writer, output);
        for (int block = 0; block < 3; block++) CSFilePut(writer, 1001);
        // With repeat the length starts again, so the total may pass it.
        input.require(writer->repeat || writer->totalSampleBytes <= writer->length, "more than the length");
    }
    CSFileClose(writer);
    ZorFileClose(output);
}

// Millions of silent frames, or a list of thousands of missing files, only take time.
bool isQuickToRead(const SFile& sound, i64 allocationsToOpen) {
    // The division drops the fraction: from 96000 to 1000 Hz is 96 and passes, from 100000 it is
    // 100 and does not.
    return sound.inRate / sound.outRate < 100 && sound.skipBytes < 10'000'000 && allocationsToOpen < 1000;
}

bool isList(zor::ByteSpan bytes) {
    return !bytes.empty() && bytes[0] == '#';
}

// A pattern with a number of four digits takes seconds to reach the limit on entries.
bool hasLongPattern(zor::ByteSpan list) {
    // Both flags last until the end of a line and may be set in either order. In "a?*1-5000" the ?
    // sets the first and the last digit the second; in "5000", newline, "a?" the newline has
    // cleared the number.
    bool isPattern = false;
    bool hasLongNumber = false;
    int digits = 0;
    for (const u8 c : list) {
        digits = c >= '0' && c <= '9' ? digits + 1 : 0;
        isPattern = c == '?' || (isPattern && c != '\n');
        hasLongNumber = digits >= 4 || (hasLongNumber && c != '\n');
        if (isPattern && hasLongNumber) return true;
    }
    return false;
}

const char* extensionFor(fuzz::Input& input) {
    if (isList(input.bytes())) return ".lst";
    return input.choose(16) == 0 ? ".exe" : ".wav";
}

void exercise(fuzz::Input& input) {
    const char* name = input.file(extensionFor(input));
    const Settings s = chooseSettings(input);
    posix::faults.allocation.failAfter(INT64_MAX);  // to count them
    SFile* sound = SFileOpen(name, s.rate, s.bits, s.channels, s.start, s.end, s.track, s.rawFormat,
                             s.rawOffset, 0, ignore);
    // Each allocation takes one from the budget, so the difference is what the open used: 1200 of
    // them are too many.
    if (sound && isQuickToRead(*sound, INT64_MAX - posix::faults.allocation.callsLeft)) {
        readSome(input, sound);
        SFileReset(sound);
        readSome(input, sound);
        if (input.choose(4) == 0) compress(input, name, s);
    }
    SFileClose(sound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    // Tested before the input exists, so that no file is written for a list that is skipped.
    if (isList({data, size}) && hasLongPattern({data, size})) return 0;

    // Lists find the vectors by their names.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(ZORUTIL_VECTORS);
    fuzz::Input input(data, size, 2 << 20);
    exercise(input);
    // The input removes its file after this line, which works from any directory because the path
    // is absolute.
    std::filesystem::current_path(previous);
    return 0;
}
