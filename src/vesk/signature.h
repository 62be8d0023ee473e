// A movie's first four bytes, as a little-endian word: "VSK" or "QV2", and a revision letter.
#pragma once

#include "core/bytes.h"

namespace zor::vesk {

constexpr char revisionOf(u32 signature) {
    return char(signature >> 24);
}

// Whether signature is first or a later revision of it, up to lastRevision.
constexpr bool isInRevisions(u32 signature, u32 first, char lastRevision) {
    return signature << 8 == first << 8 && revisionOf(signature) >= revisionOf(first) &&
           revisionOf(signature) <= lastRevision;
}

constexpr bool VeskIsFirstGen(u32 signature) {
    return isInRevisions(signature, fourCc("VSKf"), 'i');
}

constexpr bool VeskIsSecondGen(u32 signature) {
    return isInRevisions(signature, fourCc("QV2f"), 'j');
}

// The revisions with an extra header block.
constexpr bool VeskIsV23dOrLater(u32 signature) {
    return isInRevisions(signature, fourCc("QV2i"), 'j');
}

}  // namespace zor::vesk
