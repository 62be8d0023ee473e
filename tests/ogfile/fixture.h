/*
 * Opens outputs with small default settings and feeds them frames and palettes made from a seed.
 * An output closes its record when it goes out of scope, unless a test releases it to close it by
 * hand and check the size that comes back. Messages of the outputs opened here go to the callback
 * of MessageLog.
 */
#pragma once

#include <memory>

#include "support/files.h"
#include "support/host.h"
#include "zorutil/ogfile.h"

namespace test {

constexpr uint32_t TrueColour = 0;
constexpr uint32_t EightBit = 1;

struct OutputSettings {
    uint32_t depthFlags = EightBit;
    uint32_t frames = 1;
    uint32_t rateNum = 15, rateDen = 1;
    uint32_t width = 6, height = 3, pitch = 8;
    uint32_t askFlags = OGFileAskNothing;
};

struct CloseOutput {
    void operator()(OGFile* og) const { OGFileClose(og); }
};

using Output = std::unique_ptr<OGFile, CloseOutput>;

class WithOutput : public InScratchDirectory {
protected:
    static Output create(const std::string& name, const OutputSettings& s = {}) {
        return Output(OGFileCreate(nullptr, name.c_str(), s.frames, s.rateNum, s.rateDen, s.width, s.height,
                                   s.pitch, MessageLog::callback, s.askFlags, s.depthFlags));
    }

    // Exactly as long as the output may read: a FLIC's rows lie at the width rounded up to 4, back to back.
    static Bytes randomFrame(const OGFile& og, uint32_t seed = 1) {
        if (og.kind == OGFileFlic) return randomBytes(og.height * ((og.width + 3) & ~3u), seed);
        // The last row ends at the width, not at the pitch: 6 x 3 at pitch 8 gives 2 * 8 + 6 = 22
        // bytes, or 88 in true colour.
        return randomBytes(((og.height - 1) * og.inputPitch + og.width) * (og.trueColour ? 4 : 1), seed);
    }

    static RgbPalette randomPalette(uint32_t seed = 2) {
        RgbPalette palette;
        std::ranges::copy(randomBytes(sizeof palette, seed), &palette.colors[0].r);
        return palette;
    }

    static void putRandomFrame(const Output& og, uint32_t seed = 1) {
        const RgbPalette palette = randomPalette(seed + 1);
        OGFilePut(og.get(), randomFrame(*og, seed).data(), &palette);
    }

    MessageLog log;
};

}  // namespace test
