// Sounds for the tests: making files, and reading through SFile.
#pragma once

#include <memory>

#include "support/files.h"
#include "zorutil/sfile.h"

namespace test {

struct SoundFormat {
    uint32_t rate, bits, channels;

    bool operator==(const SoundFormat&) const = default;
};

using Samples = std::vector<int16_t>;

Bytes bytesOf(const Samples& samples);
Samples samplesOf(const Bytes& bytes);

// A WAV file with the usual header of 44 bytes.
Bytes wavFile(SoundFormat format, const Bytes& pcm);

// A Glint movie without pictures whose only track is number track, from 1. There is a frame for each chunk,
// and an empty chunk is none. coding holds the compression bits of the track's word.
Bytes glintSoundMovie(SoundFormat format, uint32_t coding, uint32_t track, uint32_t frameMs,
                      const std::vector<Bytes>& chunks);

struct CloseSound {
    void operator()(SFile* sound) const { SFileClose(sound); }
};

using Sound = std::unique_ptr<SFile, CloseSound>;

// The two below call the library, so they are inline: not every test program links it.

inline Sound openSound(const std::string& name, std::string switches = "",
                       MessageCallback callback = nullptr) {
    uint32_t rate, bits, channels, track, rawFormat, rawOffset;
    int32_t start, end;
    SFileCommandLine(switches.data(), &rate, &bits, &channels, &start, &end, &track, &rawFormat, &rawOffset);
    return Sound(
        SFileOpen(name.c_str(), rate, bits, channels, start, end, track, rawFormat, rawOffset, 0, callback));
}

// The rest of the sound, taken in pieces of this size.
inline Bytes readSound(const Sound& sound, uint32_t pieceBytes = 1000) {
    EXPECT_TRUE(sound) << "the sound does not open";
    Bytes all;
    Bytes piece(pieceBytes);
    while (const uint32_t bytes = sound ? SFileGet(sound.get(), piece.data(), pieceBytes) : 0) {
        all.insert(all.end(), piece.begin(), piece.begin() + bytes);
    }
    EXPECT_TRUE(!sound || sound->ended);
    return all;
}

}  // namespace test
