/*
 * Loads a file, or its first limit bytes, into one owned block, and carves the three row buffers
 * of a decoder out of another.
 */
#include "formats/stills/reading.h"

#include <algorithm>

#include "core/file.h"

namespace zor::stills {

VicResult FileBytes::read(const char* name, u64 limit) {
    const OwnedFile file = openForReading(name);
    if (!file) return VicCannotOpen;
    const CheckedSize size = std::min(ZorFileSize(file.get()), limit);
    if (size.value() == 0) return VicWrongFormat;
    block_ = allocateArray<u8>(size, "image");
    if (!block_) return VicOutOfMemory;
    if (!readExactly(file.get(), block_.get(), size.value())) return VicDamaged;
    size_ = size.value();
    return VicOk;
}

bool RowBuffers::allocate(u32 width, u32 packedBytes) {
    // The colours come first because they need the alignment of u32. For width 5 and 6 packed
    // bytes this is 5 + 3 = 8 words, the 11 bytes being rounded up.
    block_ = allocateArray<u32>(width + divideUp(width + packedBytes, 4), "image");
    if (!block_) return false;
    colors = {block_.get(), width};
    indices = {reinterpret_cast<u8*>(block_.get() + width), width};
    packed = {indices.data() + width, packedBytes};
    return true;
}

}  // namespace zor::stills
