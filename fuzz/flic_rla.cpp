// Reads the input as a FLIC and as an RLA still. What a FLIC shows must also survive our writer.
#include <cstring>
#include <vector>

#include "formats/rla/rla.h"
#include "input.h"
#include "zorutil/flic.h"

namespace {

using fuzz::Input;
using Picture = std::vector<u8>;

// Checked before a picture buffer is allocated, so that a large size in a damaged header costs
// neither memory nor time.
constexpr u32 MostPixels = 1 << 16;

// The padded picture is written, since its width is even.
void requireRoundTrip(const ZorFlic& source, const std::vector<Picture>& frames, const std::string& name) {
    // Passes the pitch as the width, so the copy's pictures have the same size as those in frames.
    ZorOFlic* out = ZorOFlicCreate(name.c_str(), source.pitch, source.rows, source.period);
    Input::require(out, "the copy cannot be created");
    for (const Picture& frame : frames) ZorOFlicPutNext(out, frame.data(), &source.palette);
    ZorOFlicClose(out);

    ZorFlic* copy = ZorFlicOpen(name.c_str());
    // Needs at least one frame, since the size comes from the first.
    Picture picture(frames[0].size());
    for (const Picture& frame : frames) {
        ZorFlicGetNext(copy, picture.data());
        Input::require(picture == frame, "a frame of the copy differs");
    }
    // The source's palette is the one it holds after playFlic's last jump. It went along with
    // every frame that was written, so the copy must end with the same one.
    Input::require(std::memcmp(&copy->palette, &source.palette, sizeof source.palette) == 0,
                   "its palette differs");
    ZorFlicClose(copy);
    std::remove(name.c_str());
}

void playFlic(Input& input, const std::string& name) {
    ZorFlic* flic = ZorFlicOpen(name.c_str());
    if (flic && flic->pitch * flic->rows <= MostPixels) {
        Picture picture(flic->pitch * flic->rows);
        std::vector<Picture> frames;
        // Plays one picture more than the count, to go past the last frame: 3 frames give 4
        // pictures. The cap of 8 bounds the time.
        while (frames.size() < std::min(flic->frames + 1, 8u)) {
            // The same picture goes in each time, because a FLIC frame may hold only the changes
            // to the one before.
            ZorFlicGetNext(flic, picture.data());
            frames.push_back(picture);
        }
        // The number is not held to the frame count, so the jump may aim past the end.
        ZorFlicGoto(flic, input.choose(12), picture.data());
        // A picture without pixels is not written. For the others the copy is made only now and
        // then, as it costs a file.
        if (!picture.empty() && input.choose(8) == 0) requireRoundTrip(*flic, frames, name + ".flc");
    }
    ZorFlicClose(flic);
}

void loadRla(const std::string& name) {
    RLAFile* rla = zor::RLAFileOpen(name.c_str());
    if (rla && rla->outputWidth * rla->height <= MostPixels) {
        // Four bytes for each pixel, matching the pitch passed below.
        Picture picture(rla->outputWidth * rla->height * 4);
        zor::RLAFileGet(rla, picture.data(), rla->outputWidth * 4);
    }
    zor::RLAFileClose(rla);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    Input input(data, size);
    // The extension names neither format, and both readers get the same bytes.
    const std::string name = input.file(".bin");
    playFlic(input, name);
    loadRla(name);
    return 0;
}
