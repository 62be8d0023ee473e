/*
 * Decodes one plane, a row of 8 x 8 blocks at a time. Before each row the bundles are refilled
 * from the plane's bits; decodeRow then takes block types and copies from the reference, predicts
 * from it, or builds a block from its own data. Fields of single blocks, such as coefficients and
 * scan orders, come straight from the same bit reader, so blocks must be decoded in stream order
 * and take exactly their own bits. Where block types or data run out, the rest of the target is
 * left as it was.
 */
#include "vesk/video1/plane.h"

#include "core/checked_size.h"
#include "vesk/video1/idct.h"
#include "vesk/video1/tables.h"

namespace zor::vesk {
namespace {

// The values are the stream's own numbers, so the order is fixed. Types 10 to 15 can arrive too;
// they draw nothing.
enum class Vesk1BlockType : u8 { Skip, Scaled, Motion, Run, Residue, Intra, Fill, Inter, Pattern, Raw };
using enum Vesk1BlockType;

// The types that need no reference, which are also those that a Scaled area may have.
constexpr bool isSelfContained(Vesk1BlockType type) {
    return type == Run || type == Intra || type == Fill || type == Pattern || type == Raw;
}

class PlaneDecoder {
public:
    // The bundles read their trees from bits_ while being built, so bits_ must be declared before
    // them. The plane must be at least 8 pixels each way, or lastSource_ wraps. At 640 x 480 with
    // a stride of 640 it is 472 * 640 + 632 = 302712.
    explicit PlaneDecoder(const PlaneJob& job)
        : job_(job),
          bits_(job.data),
          bundles_(bits_, job.width, job.bundleMemory, job.bundleSizes, job.olderCoding),
          lastPosition_((alignUp(u32(job.data.size()) + PayloadOverhang, 4) - 4) * 8),
          lastSource_((job.height - 8) * job.stride + job.width - 8) {}

    PlaneResult decode() {
        for (u32 y = 0; y < job_.height && hasData(); y += 8) {
            bundles_.refill(bits_);
            decodeRow(y);
        }
        // A plane fills whole words, so the padding counts as used and the caller can go on from
        // there.
        bits_.alignToWord();
        return {bits_.position() / 8, skipCount_};
    }

private:
    // A plane ends as soon as it has taken a bit from the last word that it may touch.
    bool hasData() const { return bits_.position() <= lastPosition_; }

    void decodeRow(u32 y) {
        Vesk1Bundle& types = bundles_[BlockTypes];
        for (u32 x = 0; x < job_.width && types.hasItems() && hasData();) {
            const u32 at = y * job_.stride + x;
            switch (const auto type = Vesk1BlockType(types.next())) {
            case Skip: x += copySkipped(at, job_.width - x); continue;
            case Scaled: x += decodeScaled(x, y); continue;
            case Motion:
            case Residue:
            case Inter: decodePredicted(type, at); break;
            default:
                if (isSelfContained(type)) selfContained(type).store(job_.dest + at, job_.stride);
            }
            x += 8;
        }
    }

    // Skip blocks come in stretches, which are copied as one. Returns the pixels passed.
    u32 copySkipped(u32 at, u32 widthLeft) {
        Vesk1Bundle& types = bundles_[BlockTypes];
        // The first block's item is already taken, hence the - 1 here and the + 1 below. With 40
        // pixels left and Skip, Skip, Motion next, the search may look at up to 4 items and stops
        // after 2. The count is 3: one pair and one single block, 24 pixels.
        const u8* const last = types.cursor + std::min(u32(types.end - types.cursor), widthLeft / 8 - 1);
        const u8* const other =
            std::find_if<const u8*>(types.cursor, last, [](u8 type) { return Vesk1BlockType(type) != Skip; });
        const u32 count = u32(other - types.cursor) + 1;
        types.take(count - 1);
        skipCount_ += count;

        const size_t stride = job_.stride;
        const u8* from = job_.reference + at;
        u8* to = job_.dest + at;
        for (u32 pair = 0; pair < count / 2; pair++, from += 16, to += 16) {
#pragma GCC unroll 8
            for (size_t row = 0; row < 8; row++) std::memmove(to + row * stride, from + row * stride, 16);
        }
        if (count % 2 != 0) PixelBlock::load(from, stride).store(to, stride);
        return count * 8;
    }

    // A 16 x 16 area at half resolution; its lower half has an item of its own in the odd row. Returns the
    // pixels passed.
    u32 decodeScaled(u32 x, u32 y) {
        if (job_.width - x < 16) return 8;
        // The whole area is drawn from its upper row. At y = 16 a sub type is taken and 16 lines
        // are written; at y = 24 the item only steps over them.
        if (y % 16 != 0 || !bundles_[SubTypes].hasItems()) return 16;
        const auto type = Vesk1BlockType(bundles_[SubTypes].next());
        if (!isSelfContained(type)) return 16;
        // Doubling writes 16 lines, which would run below the plane here. The sub type is used up
        // all the same.
        if (job_.height - y < 16) return 8;
        selfContained(type).storeDoubled(job_.dest + y * job_.stride + x, job_.stride);
        return 16;
    }

    void decodePredicted(Vesk1BlockType type, u32 at) {
        // MotionX needs no test of its own, since refill sets it level with MotionY. Once parked,
        // both give old bytes from their buffers.
        if (!bundles_[MotionY].hasItems()) {
            bundles_[MotionX].park();
            bundles_[MotionY].park();
        }
        const i32 right = i8(bundles_[MotionX].next());
        const i32 down = i8(bundles_[MotionY].next());

        // Only the plane's ends limit a source: it may run over the end of a row.
        const u32 source = at + u32(right + down * i32(job_.stride));
        // A source before the plane wraps to a huge number, so one comparison covers both ends: at
        // 0 with right = -1 it is 0xFFFFFFFF. The block then keeps its old pixels, and none of its
        // coefficients or residue are read.
        if (source > lastSource_) return;
        PixelBlock block = PixelBlock::load(job_.reference + source, job_.stride);
        if (type == Inter) block = block + transformBlock(InterDc, Vesk1InterQuant);
        if (type == Residue) block = block + residueBlock();
        block.store(job_.dest + at, job_.stride);
    }

    [[gnu::always_inline]] PixelBlock selfContained(Vesk1BlockType type) {
        switch (type) {
        case Run: return runBlock();
        case Intra: return transformBlock(IntraDc, Vesk1IntraQuant);
        case Fill: return PixelBlock::filled(*take(Colours, 1));
        case Pattern: return patternBlock();
        // Callers have checked isSelfContained, so only Raw gets here.
        default: return PixelBlock::load(take(Colours, 64));
        }
    }

    // All that a block needs from one bundle.
    const u8* take(BundleKind kind, u32 bytes) {
        bundles_[kind].prepare();
        return bundles_[kind].take(bytes);
    }

    PixelBlock transformBlock(BundleKind dcKind, const std::array<QuantTable, 16>& tables) {
        const i16 dc = loadLe<i16>(take(dcKind, sizeof dc));
        // The quantiser index follows the coefficients in the stream, so this read must come
        // before it.
        const bool hasAc = Expand1ReadCoefs(bits_, coefficients_);
        const QuantTable& table = tables[bits_.read(4)];
        if (!hasAc) return PixelBlock::filled(flatSample(dc, table));
        coefficients_.values[0] = dc;
        const PixelBlock block = Vesk1Idct(coefficients_, table);
        // Expand1ReadCoefs stores only the values that are not zero and relies on zeros elsewhere.
        // The early return needs no clearing, since nothing was written.
        coefficients_ = {};
        return block;
    }

    PixelBlock residueBlock() {
        ResidueBlock residue{};
        // Seven bits, so a block makes at most 128 changes.
        const u32 updateLimit = bits_.read(7);
        Expand1ReadResidue(bits_, residue, updateLimit);
        return PixelBlock::load(residue.values);
    }

    PixelBlock patternBlock() {
        const u8* colours = take(Colours, 2);
        const u8* rows = take(Patterns, 8);
        const __m128i first = _mm_set1_epi8(char(colours[0]));
        const __m128i toSecond = _mm_set1_epi8(char(colours[0] ^ colours[1]));
        // Pixel k of a row tests bit k, so bit 0 is the leftmost: a row of 0x05 gives pixels 0 and
        // 2 the second colour.
        const __m128i columnBits = _mm_set1_epi64x(i64(0x8040201008040201));
        return PixelBlock::generate([&](u32 i) {
            const __m128i pair =
                _mm_unpacklo_epi64(_mm_set1_epi8(char(rows[2 * i])), _mm_set1_epi8(char(rows[2 * i + 1])));
            const __m128i isSecond = _mm_cmpeq_epi8(_mm_and_si128(pair, columnBits), columnBits);
            // Where the mask is set, first ^ (first ^ second) leaves the second colour; elsewhere
            // the first stays.
            return _mm_xor_si128(first, _mm_and_si128(isSecond, toSecond));
        });
    }

    PixelBlock runBlock() {
        Vesk1Bundle& colours = bundles_[Colours];
        Vesk1Bundle& runs = bundles_[Runs];
        // One check per bundle is enough: a block takes at most 64 colours and 63 lengths, within
        // the slack of 64 that both have.
        colours.prepare();
        runs.prepare();
        const u8* const order = Vesk1ScanOrders[bits_.read(4)];
        u32 painted = 0;
        while (painted < 63) {
            const u32 length = runs.next() + 1u;
            // Keeps painted from passing 64, the number of pixels and of entries used in the
            // order.
            if (length > 64 - painted) break;
            const bool oneColour = bits_.readBit();
            const u8* colour = colours.take(oneColour ? 1 : length);
            for (u32 i = 0; i < length; i++, colour += !oneColour) runPixels_[order[painted++]] = *colour;
        }
        // Lengths of 16, 16, 16 and 15 paint 63 pixels; the last one then takes a colour with
        // neither a length nor a flag.
        if (painted == 63) runPixels_[order[63]] = colours.next();
        return PixelBlock::load(runPixels_);
    }

    const PlaneJob job_;
    BitReader bits_;
    Bundles bundles_;
    const u32 lastPosition_;  // in bits
    const u32 lastSource_;    // the offset of the last whole block
    u32 skipCount_ = 0;
    CoefficientBlock coefficients_{};  // zeros between blocks
    u8 runPixels_[64] = {};            // what damaged runs leave unpainted shows the Run block before
};

}  // namespace

// Each plane gets a new decoder, so the colour context, skip count and run pixels do not carry
// over from the plane before.
PlaneResult VeskDecodePlane(const PlaneJob& job) {
    return PlaneDecoder(job).decode();
}

}  // namespace zor::vesk
