// A movie file is a tree of atoms: a big-endian size, four characters, and a body.
#pragma once

#include "core/bytes.h"

namespace zor::qt {

constexpr u32 LargestAtomHeader = 16;

struct AtomHeader {
    u32 type;  // as fourCc gives it; 0 when no atom starts here
    u32 headerBytes;
    u64 bodyBytes;
};

// The atom at the start of bytes, in a container with room bytes left. One that claims more is cut to them.
inline AtomHeader readAtomHeader(ByteSpan bytes, u64 room) {
    enum : u32 { ToTheEnd = 0, Has64BitSize = 1 };
    ByteReader reader(bytes);
    u64 size = reader.be32();
    const u32 type = reader.le32();
    if (size == Has64BitSize) size = reader.be64();
    if (size == ToTheEnd || size > room) size = room;
    const u32 headerBytes = u32(bytes.size() - reader.remaining());
    if (reader.overrun() || size < headerBytes) return {};
    return {type, headerBytes, size - headerBytes};
}

// Moves atoms past the next atom of this type and returns its body; empty when there is none.
inline ByteSpan takeAtom(ByteSpan& atoms, const char (&type)[5]) {
    for (;;) {
        const AtomHeader header = readAtomHeader(atoms, atoms.size());
        if (header.type == 0) return {};
        const ByteSpan body = atoms.subspan(header.headerBytes, size_t(header.bodyBytes));
        atoms = atoms.subspan(header.headerBytes + body.size());
        if (header.type == fourCc(type)) return body;
    }
}

inline ByteSpan findAtom(ByteSpan atoms, const char (&type)[5]) {
    return takeAtom(atoms, type);
}

// The body of an atom that starts with a version byte and 24 flag bits.
class VersionedReader : public ByteReader {
public:
    explicit VersionedReader(ByteSpan body) : ByteReader(body), word_(be32()) {}

    u32 flags() const { return word_ & 0xFFFFFF; }

    // Times have 32 bits, and 64 in version 1.
    u32 timeBytes() const { return word_ >> 24 == 1 ? 8 : 4; }
    u64 time() { return timeBytes() == 8 ? be64() : be32(); }
    i64 signedTime() { return timeBytes() == 8 ? i64(be64()) : i32(be32()); }

    // A count of entries that follow; one that the rest cannot hold counts as 0.
    u32 count(u32 entryBytes) {
        const u32 entries = be32();
        return entries <= remaining() / entryBytes ? entries : 0;
    }

private:
    u32 word_;
};

}  // namespace zor::qt
