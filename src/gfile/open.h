#pragma once

#include "gfile/source.h"

namespace zor::gfile {

// The arguments of GFileOpen. The defaults are those of a list's entries.
struct OpenSettings {
    u32 flags = 0;
    Rate playRate = {};
    Rate outRate = {};
    i32 widthSpec = 0;
    i32 heightSpec = 0;
    i32 x = 0;
    i32 y = 0;
    Size crop = {};
    i32 startFrame = 0;
    i32 endFrame = 0;
    u32 framesPerPalette = GFileAllFrames;
    u32 firstColor = 0;
    u32 colorCount = 256;
    u32 alternateColors = 0;
    u32 staticColors = GFileStaticWhenComputed;
    u32 ditherMode = GFileDitherNever;
    const char* paletteFile = nullptr;
    const char* title = "";
    MessageCallback callback = nullptr;
    u32 nesting = 0;
    bool byHost = false;  // the host learns from a null result that its record was not to be had
};

// Null on failure, whose reason has gone to the callback.
Owned<Record> openRecord(const char* name, const OpenSettings& settings);

// The settings with which a sub-record converts rates and sizes as gf was asked to.
OpenSettings inheritedSettings(const Record& gf);

// Tries the readers in their order until one has opened name. False when none does.
bool detectSource(Record& gf, const char* name);

}  // namespace zor::gfile
