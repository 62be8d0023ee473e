// Opens a Glint movie and plays its video and sound past the end and through a rewind.
#include "glint/glint.h"

#include <vector>

#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    using namespace zor;
    fuzz::Input input(data, size);
    GlintInstance* movie = GlintOpen(input.file(".gln"), GlintFromName);
    if (!movie) return 0;

    const GlintHeader& header = movie->header;
    std::vector<u8> picture;
    // A picture of more than 65536 pixels gets no buffer, and the movie is decoded all the same.
    if (header.width * header.height <= 1 << 16) {
        picture.resize(header.width * header.height);
        GlintSetBuffer(movie, header.width, picture.data());
    }
    std::vector<u8> sound(input.oneOf({1, 1000, 16000, 16000}));
    // Three steps beyond the last frame, within the cap: a movie of 5 frames takes 8 steps.
    const u32 steps = std::min(header.frames + 3, 14u);
    // Drawn from twice the steps, so about half of the runs never rewind: of 8 steps, the numbers
    // 8 to 15 match none.
    const u32 rewindAt = input.choose(2 * steps);
    for (u32 step = 0; step < steps; step++) {
        GlintDecodeFrame(movie);
        for (u32 track = 0; track < GlintTrackCount; track++) {
            const u32 bytes = GlintReadTrackAudio(glintTrackBit(track), movie, sound);
            input.require(bytes <= sound.size(), "more sound than room");
        }
        GlintAdvanceFrame(movie);
        if (step == rewindAt) GlintRewind(movie);
    }
    GlintClose(movie);
    return 0;
}
