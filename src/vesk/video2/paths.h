// The two ways in which a frame may code its macroblocks. They offer the macroblock loop the same calls, and
// an object of either holds what is handed on along one macroblock row.
#pragma once

#include "vesk/video2/syntax_flt.h"
#include "vesk/video2/syntax_int.h"

namespace zor::vesk {

// One plane of an intra macroblock. Its flat blocks get only a descriptor: the deblocker paints them.
struct IntraPlane {
    Plane plane;
    DcContext context;
    MacroblockPixels pixels;
    Descriptor* descriptors;
    size_t descriptorPitch;

    void describe(u32 block, i32 dc, u32 coefficients) const {
        descriptors[blockRow(block) * descriptorPitch + blockColumn(block)] =
            intraDescriptor(dc, coefficients);
    }
};

class IntegerPath {
public:
    IntegerPath(BitReader& bits, FrameFlags flags) : bits_(bits), flags_(flags) {}

    MacroblockKind readKind() { return Vesk2ReadBlockKind(bits_, kinds_); }
    MotionVectors readMotion(const Neighbours& neighbours) {
        return Vesk2ReadMotionInt(bits_, neighbours, flags_);
    }

    // For a macroblock of any kind, after its vectors and before its planes.
    void startPlanes(Macroblock& macroblock, MacroblockKind kind, const Neighbours& neighbours);

    template <u32 Side>
    void decodeIntra(const IntraPlane& to);

    // Between the luma and the chroma of a macroblock with a residual.
    bool chromaResidualFollows();

    // Adds a residual to the prediction in pixels.
    template <u32 Side>
    void decodeResidual(Plane plane, const MacroblockPixels& pixels);

private:
    template <u32 Side>
    u32 readPattern(u32& previous);

    BitReader& bits_;
    FrameFlags flags_;
    KindList kinds_ = {Motion, MotionWithResidual, Skip, Intra};
    u32 intraPatterns_[PlaneCount] = {};
    u32 interPatterns_[PlaneCount] = {};
    u32 quantiser_ = 0;  // of the macroblock being decoded
};

class FloatPath {
public:
    FloatPath(BitReader& bits, FrameFlags flags) : bits_(bits), flags_(flags) {}

    MacroblockKind readKind() { return MacroblockKind(bits_.read(2)); }
    MotionVectors readMotion(const Neighbours& neighbours) {
        return Vesk2ReadMotionFlt(bits_, neighbours, flags_);
    }

    void startPlanes(Macroblock&, MacroblockKind, const Neighbours& neighbours) {
        firstOfSlice_ = !neighbours.left && !neighbours.above;
    }

    template <u32 Side>
    void decodeIntra(const IntraPlane& to);

    static bool chromaResidualFollows() { return true; }

    template <u32 Side>
    void decodeResidual(Plane plane, const MacroblockPixels& pixels);

private:
    struct PlaneState {
        u32 pattern = 0;
        u8 quantiser = 8;

        bool isCoded(u32 block) const { return pattern >> block & 1; }
        bool usesTablesB(u32 block) const { return pattern >> (16 + block) & 1; }
    };

    template <u32 Side>
    PlaneState readPlaneState(PlaneState& previous);

    BitReader& bits_;
    FrameFlags flags_;
    PlaneState intra_[PlaneCount];
    PlaneState inter_[PlaneCount];
    bool firstOfSlice_ = false;
};

}  // namespace zor::vesk
