// A kind of source: one file behind a small table.
#pragma once

#include "gfile/record.h"
#include "os/guard.h"

namespace zor::gfile {

enum class OpenResult {
    Opened,
    Refused,
    Passed,  // the format is right, but this reader will not decode the file; the order says who may
};

enum class ReadResult {
    SamePalette,
    NewPalette,  // srcPalette has changed
    Missing,     // the host has been told why, and gets the frame before again
    OutOfMemory,
};

constexpr ReadResult paletteResult(bool changed) {
    return changed ? ReadResult::NewPalette : ReadResult::SamePalette;
}

struct Source {
    // Added to a name that has none; null for a reader that sees to this itself.
    const char* extension = nullptr;

    // Runs under a guard. Keeps its handles in the record's fields as soon as it has them, and ends with
    // accept(). gf.name holds name, and may be replaced with a better one.
    OpenResult (*open)(Record& gf, const char* name) = nullptr;

    // Reads frame firstFrame + framesRead and, unless it fails, sets gf.frame (see showFrame) and frameBytes.
    // started is 0 during the first read after an open or a reset.
    ReadResult (*read)(Record& gf) = nullptr;

    // Back to the file's first frame; null for a reader that needs no repositioning.
    void (*reset)(Record& gf) = nullptr;

    // Releases the handles that are not null and clears them. Also follows a failed open.
    void (*close)(Record& gf) = nullptr;
};

extern const Source FlicSource, GlintSource, VeskSource, EmbeddedSource, RlaSource;
extern const Source BmpSource, PcxSource, TgaSource, GifSource, TiffSource, JpegSource, PngSource;
extern const Source DirectShowSource, AviSource, QuickTimeSource;
extern const Source SoundOnlySource, RawSource;

struct Rate {
    u32 numerator;
    u32 denominator;
};

constexpr Rate DefaultRate{15, 1};

// Of milliseconds per frame or, when negative, minus hundred-thousandths of a second.
constexpr Rate rateOfSpeed(i32 speed) {
    return speed >= 0 ? Rate{1000, u32(speed)} : Rate{100000, 0 - u32(speed)};
}

// What a reader has found. The open checks the sizes and the rate afterwards.
struct SourceInfo {
    GFileKind kind;
    const char* typeText;
    u32 width;
    u32 height;
    u32 depth;
    u32 frames = 1;
    Rate rate = DefaultRate;
    bool hasSound = false;
    bool hasAlpha = false;
    u32 framePitch = 0;  // where that is known before the first read
};

OpenResult accept(Record& gf, const SourceInfo& info);

// Makes srcHeight rows of srcWidth pixels the current frame. depth is 4, 8, 16, 24 or 32.
void showFrame(Record& gf, const u8* top, i32 pitch, u32 depth);

// The same, and up to 8 bits srcPalette takes the 1 << depth entries of colorTable (B, G, R, unused).
ReadResult showFrame(Record& gf, const u8* top, i32 pitch, u32 depth, const u8* colorTable);

// The record's buffer to decode into, always of the same size: zeros for the first read after an open or a
// reset, and then as the read before left it. Null when memory runs out.
u8* pictureBuffer(Record& gf, CheckedSize bytes);

// The progress message for passing over frame index (from 0) on the way to firstFrame.
void reportSkip(const Record& gf, u32 index);

// For a reader that gets to firstFrame only by decoding: in the first read, calls skipOne() for each frame.
template <class SkipOne>
void skipToStart(const Record& gf, SkipOne skipOne) {
    for (u32 index = 0; !gf.started && index < gf.firstFrame; index++) {
        reportSkip(gf, index);
        skipOne();
    }
}

enum class CrashSite { GlintSkip, GlintRead, VeskSkip, VeskRead, Rla, Avi, QuickTime, DirectShow, Still };

// Sends the site's warning, once in the process, and the note that follows every crash.
void noteCrash(const Record& gf, CrashSite site);

// Runs work() under a guard; false when it crashed.
template <class Work>
bool survives(const Record& gf, CrashSite site, Work work) {
    if (os::guarded(work)) return true;
    noteCrash(gf, site);
    return false;
}

// For a reader whose frame does not outlive a crash: what read() returns, or else Missing.
template <class Read>
ReadResult guardedRead(const Record& gf, CrashSite site, Read read) {
    ReadResult result{};
    return survives(gf, site, [&] { result = read(); }) ? result : ReadResult::Missing;
}

}  // namespace zor::gfile
