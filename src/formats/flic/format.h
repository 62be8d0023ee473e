// The layout of a FLIC file: a header, then frames that consist of chunks.
#pragma once

#include "os/types.h"

namespace zor::flic {

constexpr u16 FliMagic = 0xAF11;
constexpr u16 FlcMagic = 0xAF12;
constexpr u16 FrameMagic = 0xF1FA;
constexpr u32 LargestSide = 8192;

#pragma pack(push, 2)

struct FileHeader {
    u32 fileSize;
    u16 magic;
    u16 frames;
    u16 width;
    u16 height;
    u16 bitsPerPixel;
    u16 flags;
    i32 speed;  // FLC: milliseconds per frame; FLI: seventieths of a second, in the low half
    u8 unused1[6];
    i32 creator;  // we keep a finer speed here: minus hundred-thousandths of a second
    u8 unused2[8];
    u16 aspectX;
    u16 aspectY;
    u8 unused3[38];
    u32 frame1Offset;  // FLC only
    u32 frame2Offset;
    u8 unused4[40];
};

// The size of a frame or chunk includes its header.
struct FrameHeader {
    u32 size;
    u16 magic;
    u16 chunks;
    u8 unused[8];
};

enum class ChunkType : u16 {
    Palette256 = 4,
    WordDelta = 7,
    Palette64 = 11,
    ByteDelta = 12,
    Black = 13,
    ByteRun = 15,
    Raw = 16,
};

struct ChunkHeader {
    u32 size;
    ChunkType type;
};

#pragma pack(pop)

static_assert(sizeof(FileHeader) == 128 && sizeof(FrameHeader) == 16 && sizeof(ChunkHeader) == 6);

}  // namespace zor::flic
