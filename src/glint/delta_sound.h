// Sound coded as the differences between samples, with a Huffman tree for each byte of a sample frame.
#pragma once

#include "glint/glint.h"
#include "glint/trees.h"

namespace zor::glint {

using DeltaTrees = std::array<ByteTree, 4>;

// Fills out, which is not empty, with the samples of one chunk. False, with nothing written, when the chunk
// is not coded, is of another format than the track, or lacks a tree that it needs.
bool GlintDecodeAudio(ByteSpan coded, GlintAudioWord track, DeltaTrees& scratch, std::span<u8> out);

}  // namespace zor::glint
