#pragma once

#include "core/memory.h"
#include "glint/trees.h"

namespace zor::glint {

enum VideoTree : u32 { MonoMaskTree, MonoColorTree, FullTree, TypeTree, VideoTreeCount };

// The four video trees of a movie. Their nodes lie in the same block.
struct GlintWorkspace {
    WordTree trees[VideoTreeCount];
};

// Unpacks a movie's tree block; treeSize holds the bytes that the header grants each tree, 4 for a node.
// Null when a tree outgrows those or the block, or is otherwise damaged, and when memory runs out.
Owned<GlintWorkspace> GlintUnpackTrees(ByteSpan block, const u32 (&treeSize)[VideoTreeCount]);

}  // namespace zor::glint
