#pragma once

#include <algorithm>

#include "core/memory.h"

namespace zor::qt {

constexpr const char* Tag = "QTFile";

// An array that knows its length.
template <class Entry>
class Table {
public:
    // False when memory runs out, and for a count of 0.
    [[nodiscard]] bool allocate(u32 count) {
        entries_ = allocateArray<Entry>(count, Tag);
        size_ = entries_ ? count : 0;
        return size_ != 0;
    }

    u32 size() const { return size_; }
    Entry* begin() const { return entries_.get(); }
    Entry* end() const { return begin() + size_; }
    Entry& operator[](u32 index) const { return entries_[index]; }

    // The last entry whose key is at most value. Keys ascend from 0.
    template <class Key = std::identity>
    const Entry& lastUpTo(u64 value, Key key = {}) const {
        return std::ranges::upper_bound(begin(), end(), value, {}, key)[-1];
    }

private:
    Owned<Entry[]> entries_;
    u32 size_ = 0;
};

}  // namespace zor::qt
