// The two QuickTime readers as a host drives them.
#pragma once

#include <memory>

#include "support/files.h"
#include "support/pictures.h"
#include "zorutil/quicktime.h"

namespace test {

// One deleter serves both readers, the pointer type choosing the close call. unique_ptr skips it
// for null, so a failed open is just an empty pointer that a test can check.
struct CloseMovie {
    void operator()(QTFile* qt) const { QTFileClose(qt); }
    void operator()(QTSFile* qts) const { QTSFileClose(qts); }
};

using MovieVideo = std::unique_ptr<QTFile, CloseMovie>;
using MovieSound = std::unique_ptr<QTSFile, CloseMovie>;

inline MovieVideo openMovieVideo(const std::string& name, MessageCallback callback = nullptr) {
    return MovieVideo(QTFileOpen(name.c_str(), 0, 0, callback));
}

inline MovieSound openMovieSound(const std::string& name, uint32_t track = 0,
                                 MessageCallback callback = nullptr) {
    return MovieSound(QTSFileOpen(name.c_str(), track, callback));
}

// Copies the picture out, so the result stays valid whatever the next fetch draws. Rows are taken
// as packed 32-bit pixels, width * height in all.
inline Pixels nextFrame(const MovieVideo& qt) {
    EXPECT_EQ(QTFileGet(qt.get()), 0u);
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(qt->frame);
    return {pixels, pixels + qt->width * qt->height};
}

inline Bytes nextBytes(const MovieSound& qts, uint32_t count) {
    Bytes bytes(count);
    // Cut to the count the reader reports, so a short read shows as a shorter result.
    bytes.resize(QTSFileGet(qts.get(), bytes.data(), count));
    return bytes;
}

// Of make_movies.py.
inline std::string moviePath(const std::string& name) {
    return mediaPath("movies/" + name);
}

inline std::vector<Pixels> expectedFrames(const std::string& name) {
    constexpr size_t FramePixels = 37 * 5;
    const Bytes bytes = readFile(moviePath(name + ".bgra"));
    // A frame is 185 pixels or 740 bytes, so 2960 bytes give 4 frames; the division drops a
    // trailing partial frame.
    std::vector<Pixels> frames(bytes.size() / 4 / FramePixels, Pixels(FramePixels));
    for (size_t i = 0; i < frames.size(); i++) {
        std::memcpy(frames[i].data(), &bytes[i * FramePixels * 4], FramePixels * 4);
    }
    return frames;
}

}  // namespace test
