// A graphics input as a host drives it: opened from a name and switches.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "zorutil/gfile.h"

namespace test {

using Pixels = std::vector<uint32_t>;  // 0xAARRGGBB, rows from the top

// What GFileCommandLine makes of the switches; a test may change any of it.
struct PictureSettings {
    PictureSettings(const char* switches = "") : PictureSettings(std::string(switches)) {}
    PictureSettings(std::string switches) {
        GFileCommandLine(switches.data(), &flags, &playRateNum, &playRateDen, &outRateNum, &outRateDen,
                         &median, &smooth, &levels, &brightness, &gamma, &black, &widthSpec, &heightSpec, &x,
                         &y, &cropWidth, &cropHeight, &startFrame, &endFrame, &framesPerPalette, &firstColor,
                         &colorCount, &alternateColors, &staticColors, &ditherMode, paletteFile);
    }

    uint32_t flags, playRateNum, playRateDen, outRateNum, outRateDen;
    uint32_t median, smooth, levels, brightness, black;
    float gamma;
    int32_t widthSpec, heightSpec, x, y, startFrame, endFrame;
    uint32_t cropWidth, cropHeight, framesPerPalette, firstColor, colorCount, alternateColors;
    uint8_t staticColors, ditherMode;
    char paletteFile[1024];
    const char* title = nullptr;
};

class PictureInput {
public:
    explicit PictureInput(const std::string& name, const PictureSettings& s = {},
                          MessageCallback callback = nullptr)
        : settings(s),
          gf_(GFileOpen(name.c_str(), s.flags, s.playRateNum, s.playRateDen, s.outRateNum, s.outRateDen,
                        s.widthSpec, s.heightSpec, s.x, s.y, s.cropWidth, s.cropHeight, s.startFrame,
                        s.endFrame, s.framesPerPalette, s.firstColor, s.colorCount, s.alternateColors,
                        s.staticColors, s.ditherMode, s.paletteFile, s.title, callback)) {}
    ~PictureInput() { GFileClose(gf_); }
    PictureInput(const PictureInput&) = delete;

    explicit operator bool() const { return gf_ != nullptr; }
    GFile* operator->() const { return gf_; }
    GFile* record() const { return gf_; }

    bool get() {
        const PictureSettings& s = settings;
        return GFileGet(gf_, s.median, s.smooth, s.levels, s.brightness, s.gamma, s.black) != 0;
    }

    // The delivered frame; indices are looked up in the palette.
    Pixels pixels() const {
        Pixels all(size_t{gf_->outWidth} * gf_->outHeight);
        uint32_t* out = all.data();
        for (uint32_t y = 0; y < gf_->outHeight; y++, out += gf_->outWidth) {
            const uint8_t* row = gf_->outBuffer + size_t{y} * gf_->outPitch;
            if (gf_->trueColour) {
                std::memcpy(out, row, size_t{4} * gf_->outWidth);
                continue;
            }
            for (uint32_t x = 0; x < gf_->outWidth; x++) out[x] = pixelOf(gf_->palette.colors[row[x]]);
        }
        return all;
    }

    // The next frame; empty when there is none.
    Pixels next() { return gf_ && get() ? pixels() : Pixels{}; }

    // The frames up to the end, or up to a failure.
    std::vector<Pixels> rest() {
        std::vector<Pixels> frames;
        while (gf_ && !gf_->endReached && get()) frames.push_back(pixels());
        return frames;
    }

    static uint32_t pixelOf(RgbColor color) { return uint32_t(color.r << 16 | color.g << 8 | color.b); }

    PictureSettings settings;  // the filters may change from frame to frame

private:
    GFile* gf_;
};

}  // namespace test
