/*
 * Wraps a movie handle for tests: it opens by name or adopts an instance, gives the decoder a
 * buffer of the picture's size and closes the movie at the end. A failed open leaves a null movie
 * and an empty picture, so test the player before using it.
 */
#pragma once

#include <memory>

#include "glint/glint.h"
#include "support/files.h"

namespace test {

// An open Glint movie with its picture.
class GlintPlayer {
public:
    explicit GlintPlayer(const std::string& name)
        : GlintPlayer(zor::GlintOpen(name.c_str(), zor::GlintFromName)) {}

    explicit GlintPlayer(GlintInstance* movie) : movie_(movie, zor::GlintClose) {
        if (!movie) return;
        picture_.resize(movie->header.width * movie->header.height);
        zor::GlintSetBuffer(movie, movie->header.width, picture_.data());
    }

    explicit operator bool() const { return movie_ != nullptr; }
    GlintInstance* operator->() const { return movie_.get(); }

    // The reference is to the one buffer, which the next decode paints over.
    const Bytes& decode() {
        zor::GlintDecodeFrame(movie_.get());
        return picture_;
    }

    // The buffer's size tells the decoder how much room it has; the result is cut to the bytes
    // written.
    Bytes sound(uint32_t track, size_t room = 1 << 16) {
        Bytes pcm(room);
        pcm.resize(zor::GlintReadTrackAudio(zor::glintTrackBit(track), movie_.get(), pcm));
        return pcm;
    }

    void advance() { zor::GlintAdvanceFrame(movie_.get()); }
    void rewind() { zor::GlintRewind(movie_.get()); }

private:
    std::unique_ptr<GlintInstance, void (*)(GlintInstance*)> movie_;
    Bytes picture_;
};

}  // namespace test
