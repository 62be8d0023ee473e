// Puts small Glint movies together, bit by bit.
#pragma once

#include "support/files.h"

namespace test {

// Bits fill a byte from the lowest up, and a value goes in lowest bit first. put(1).put(0).put(7,
// 8).put(0) makes 11 bits, stored as 0x1D 0x00.
class Bits {
public:
    Bits& put(uint32_t value, uint32_t count = 1) {
        for (uint32_t i = 0; i < count; i++, size_++) {
            if (size_ % 8 == 0) bytes.push_back(0);
            bytes.back() |= (value >> i & 1) << size_ % 8;
        }
        return *this;
    }

    Bits& absentTree() { return put(0); }
    // A 1 for a tree that exists, a 0 for a leaf, its eight bits, and a 0 to end the tree.
    Bits& byteTreeOf(uint8_t value) { return put(1).put(0).put(value, 8).put(0); }
    // These three values stand for recent values, so a leaf of wordTreeOf() must not equal one of
    // them.
    Bits& escapes() { return put(0xFFFD, 16).put(0xFFFE, 16).put(0xFFFF, 16); }

    // Its one symbol takes no bits.
    Bits& wordTreeOf(uint16_t value) {
        // The low byte's tree comes before the high byte's. The last two bits are the lone leaf
        // and the end.
        return put(1).byteTreeOf(value & 255).byteTreeOf(value >> 8).escapes().put(0, 2);
    }

    Bytes bytes;

private:
    // Counts bits, since the length of bytes does not tell how full the last one is.
    size_t size_ = 0;
};

struct GlintFile {
    struct Frame {
        uint8_t type;
        Bytes data;
    };

    // Makes the whole picture colour 5. As the only symbol of its tree it takes no bits, so a
    // frame without data decodes too.
    static constexpr uint16_t SolidFives = 0x05FF;

    std::string signature = "GLN2";
    uint32_t width = 4;
    uint32_t height = 4;
    int32_t speed = 40;
    uint32_t flags = 0;
    uint32_t treeSize[4] = {20, 20, 20, 20};
    uint32_t track0 = 0;
    Bytes trees = Bits().absentTree().absentTree().absentTree().wordTreeOf(SolidFives).bytes;
    std::vector<Frame> frames = {{0, {}}};  // with the ring frame

    Bytes bytes() const {
        // Sizes are rounded up to a multiple of four, 5 to 8 for example, which leaves the two low
        // bits of a size word free for flags.
        const auto padded = [](const Frame& frame) { return uint32_t(frame.data.size() + 3) & ~3u; };
        Bytes file;
        putText(file, signature);
        // Flag bit 0 marks a ring frame, which is stored but not counted. There must be at least
        // one frame then, or the count wraps.
        for (const uint32_t word :
             {width, height, uint32_t(frames.size()) - (flags & 1), uint32_t(speed), flags}) {
            put32(file, word);
        }
        file.resize(52);
        put32(file, uint32_t(trees.size()));
        for (const uint32_t size : treeSize) put32(file, size);
        put32(file, track0);
        // The size words start at 104, followed by the types, the trees and the frame data.
        file.resize(104);
        for (const Frame& frame : frames) put32(file, padded(frame));
        for (const Frame& frame : frames) file.push_back(frame.type);
        file.insert(file.end(), trees.begin(), trees.end());
        for (const Frame& frame : frames) {
            file.insert(file.end(), frame.data.begin(), frame.data.end());
            file.resize(file.size() + padded(frame) - frame.data.size());
        }
        return file;
    }

    std::string write() const {
        writeFile("movie.gln", bytes());
        return "movie.gln";
    }
};

}  // namespace test
