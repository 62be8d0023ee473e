// write_flic_sequence WIDTH HEIGHT FRAMES: writes out.flc, and out.raw with the first palette and every
// frame.
#include <cstdlib>

#include "formats/flic/sequence.h"

int main(int, char** arguments) {
    const int width = std::atoi(arguments[1]), height = std::atoi(arguments[2]);
    test::FrameSequence sequence(width, height);
    test::Bytes raw;
    ZorOFlic* flic = ZorOFlicCreate("out.flc", width, height, 40);
    for (int frames = std::atoi(arguments[3]); frames > 0; frames--) {
        sequence.next();
        const auto* palette = reinterpret_cast<const uint8_t*>(&sequence.palette);
        // Raw is empty only on the first pass, so the first palette goes in once, ahead of the
        // pixels; later palettes reach only the FLIC.
        if (raw.empty()) raw.assign(palette, palette + sizeof sequence.palette);
        raw.insert(raw.end(), sequence.pixels.begin(), sequence.pixels.end());
        ZorOFlicPutNext(flic, sequence.pixels.data(), &sequence.palette);
    }
    test::writeFile("out.raw", raw);
    // The close gives the file's size, so zero means failure and becomes exit status 1.
    return ZorOFlicClose(flic) != 0 ? 0 : 1;
}
