// The perceptual encoder of 16-bit sound.
#pragma once

#include "audio/hearing.h"
#include "core/bytes.h"
#include "core/memory.h"

namespace zor::audio {

// One block with its arrays.
struct AudioEncoder {
    FrameLayout layout;
    float thresholdOffset;
    BandValues bandThresholds;  // of hearing, in dB
    float* audible;             // the least power that is heard, by coefficient
    BinHistory* history;        // of each block in turn

    u8* input;      // the frame being gathered
    u32 heldBytes;  // at its start: received, but not yet accounted for by a frame
    u8* output;

    float* values;
    float* scratch;
    i16* quantized;

    // Where the caller puts the samples for the next frame.
    std::span<u8> room() const { return {input + heldBytes, layout.frameBytes() - heldBytes}; }
};

// For 1 or 2 channels at a rate above 0. Null when memory runs out.
Owned<AudioEncoder> AudioEncoderOpen(u32 rate, u32 channels, Coding coding);

struct EncodedFrame {
    ByteSpan bytes;  // whole words; they last until the next call
    u32 consumed;    // the bytes of sound that the frame stands for
};

// Codes one frame after newBytes have been put into room(), which only the end of the sound may leave
// unfilled. Its overlap is held back for the next frame, so the caller goes on with 0 new bytes until nothing
// is held; then the frame is empty. quality runs from 0, the finest, to 99.
EncodedFrame AudioEncode(AudioEncoder& encoder, u32 newBytes, u32 quality);

}  // namespace zor::audio
