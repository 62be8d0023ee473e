#pragma once

#include "glint/workspace.h"

namespace zor::glint {

// Where a frame's blocks go. Columns and rows beyond the last whole block are never written.
struct GlintOutputInfo {
    u8* buffer;
    u32 blocksAcross;
    u32 blockRows;
    u32 rowStep;     // from one stored row to the next
    u32 copyStep;    // from a row to its copy in the doubled line mode; else 0
    bool fullModes;  // "GLN4": a run of full blocks chooses among three resolutions
};

// Any data decodes to something. Blocks that need an absent tree stay as they are.
void GlintDecodeVideo(ByteSpan data, const GlintWorkspace& workspace, const GlintOutputInfo& output);

}  // namespace zor::glint
