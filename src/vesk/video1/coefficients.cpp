#include "vesk/video1/coefficients.h"

#include <initializer_list>

#include "vesk/video1/tables.h"

namespace zor::vesk {
namespace {

// A group of 20 splits into 4 coefficients and a group of 16, and that into four groups of 4.
enum GroupKind : u8 { GroupOf20, GroupOf16, GroupOf4, Single };

constexpr u8 group(u32 firstIndex, GroupKind kind) {
    return u8(firstIndex << 2 | kind);
}

// The groups of coefficients that have been zero in every bit plane so far.
class GroupList {
public:
    explicit GroupList(std::initializer_list<u8> lowest) {
        for (const u32 index : {4, 24, 44}) entries_[back_++] = group(index, GroupOf20);
        for (const u8 entry : lowest) entries_[back_++] = entry;
    }

    // Goes through one bit plane. readValue(position) is called for each coefficient that stops being zero,
    // and answers whether to go on; so does this.
    template <class ReadValue>
    bool pass(BitReader& bits, ReadValue readValue) {
        // What stays closes up as the pass goes, so no later pass steps over a gap.
        u32 kept = front_;
        for (u32 at = front_; at < back_;) {
            const u32 entry = entries_[at];
            if (!bits.readBit()) {
                entries_[kept++] = u8(entry);
                at++;
                continue;
            }
            const u32 index = entry >> 2;
            const auto kind = GroupKind(entry & 3);
            if (kind == Single) {
                at++;
                if (!readValue(Vesk1CoefOrder[index])) return false;
            } else if (kind == GroupOf16) {
                entries_[at] = group(index, GroupOf4);
                for (u32 next = 4; next < 16; next += 4) entries_[back_++] = group(index + next, GroupOf4);
            } else {
                entries_[at] = group(index + 4, GroupOf16);
                at += kind == GroupOf4;
                if (!readFour(bits, index, readValue)) return false;
            }
        }
        back_ = kept;
        return true;
    }

private:
    template <class ReadValue>
    bool readFour(BitReader& bits, u32 firstIndex, ReadValue readValue) {
        for (u32 index = firstIndex; index < firstIndex + 4; index++) {
            if (bits.readBit()) {
                entries_[--front_] = group(index, Single);
            } else if (!readValue(Vesk1CoefOrder[index])) {
                return false;
            }
        }
        return true;
    }

    // Each coefficient goes in front at most once; behind are six first entries and three splits of 16.
    static constexpr u32 Middle = 64;
    u8 entries_[Middle + 6 + 3 * 3];
    u32 front_ = Middle;
    u32 back_ = Middle;
};

void readResidue(BitReader& bits, ResidueBlock& block, u32 updatesLeft) {
    GroupList groups({group(0, GroupOf4)});
    u8 significant[64];
    u32 significantCount = 0;
    for (u32 step = 1u << bits.read(3); step != 0; step >>= 1) {
        for (u32 i = 0; i < significantCount; i++) {
            if (!bits.readBit()) continue;
            u8& value = block.values[significant[i]];
            value = u8(i8(value) < 0 ? value - step : value + step);
            if (--updatesLeft == 0) return;
        }
        const bool goOn = groups.pass(bits, [&](u8 position) {
            block.values[position] = u8(bits.readBit() ? 0 - step : step);
            significant[significantCount++] = position;
            return --updatesLeft != 0;
        });
        if (!goOn) return;
    }
}

}  // namespace

// Both are flattened, so that the copy of the reader stays in registers while values are stored.

[[gnu::flatten]] bool Expand1ReadCoefs(BitReader& blockBits, CoefficientBlock& block) {
    const u32 planes = blockBits.read(4);
    if (planes == 0) return false;
    BitReader bits = blockBits;
    GroupList groups({group(1, Single), group(2, Single), group(3, Single)});
    for (u32 plane = planes; plane > 0; plane--) {
        // The sign takes the place of the top bit, which is known to be set.
        const u32 top = 1u << (plane - 1);
        groups.pass(bits, [&](u8 position) {
            const u32 code = bits.peekWord();
            bits.skip(plane);
            const i32 magnitude = i32(top | (code & (top - 1)));
            block.values[position] = i16(code & top ? -magnitude : magnitude);
            return true;
        });
    }
    blockBits = bits;
    return true;
}

[[gnu::flatten]] void Expand1ReadResidue(BitReader& blockBits, ResidueBlock& block, u32 updateLimit) {
    BitReader bits = blockBits;
    readResidue(bits, block, updateLimit + 1);
    blockBits = bits;
}

}  // namespace zor::vesk
