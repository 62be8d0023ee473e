/*
 * Turns one coded sound chunk back into samples. The chunk's three leading bits must say that it
 * is coded and match the track's channels and sample size; they then select the instance of the
 * one decoding loop, which reads its trees, a raw first sample frame and after that only
 * differences.
 */
#include "glint/delta_sound.h"

namespace zor::glint {
namespace {

template <class Sample, u32 Channels>
bool decodeSamples(BitReader bits, DeltaTrees& trees, std::span<u8> out) {
    Sample frame[Channels];
    // One tree for each byte of a sample frame: 16-bit stereo takes all four, 8-bit mono just the
    // first.
    for (ByteTree& tree : std::span(trees).first(sizeof frame)) {
        tree.forget();
        // A missing tree is accepted when out holds no more than the raw first frame, since no
        // difference is then decoded.
        if (!tree.read(bits) || (!tree.present() && out.size() > sizeof frame)) return false;
    }

    // The first sample frame is stored as it is, its bytes in reverse order.
    u8 first[sizeof frame];
    for (u32 i = sizeof frame; i-- > 0;) first[i] = u8(bits.read(8));
    std::memcpy(frame, first, sizeof frame);

    u8* at = out.data();
    size_t left = out.size();
    // The last frame is left to the copy below, so no difference is read beyond it. With 10 bytes
    // and 4-byte frames the loop writes 8 and the copy 2.
    for (; left > sizeof frame; left -= sizeof frame, at += sizeof frame) {
        std::memcpy(at, frame, sizeof frame);
        const ByteTree* tree = trees.data();
        for (Sample& sample : frame) {
            u32 difference = tree++->decode(bits);
            if constexpr (sizeof(Sample) == 2) difference |= tree++->decode(bits) << 8;
            // The cast wraps the sum to the sample's size: for 8 bits, 250 + 10 gives 4.
            sample = Sample(sample + difference);
        }
    }
    std::memcpy(at, frame, left);
    return true;
}

}  // namespace

bool GlintDecodeAudio(ByteSpan coded, GlintAudioWord track, DeltaTrees& scratch, std::span<u8> out) {
    const bool stereo = track.has(GlintAudioWord::Stereo);
    const bool sixteenBit = track.has(GlintAudioWord::SixteenBit);
    BitReader bits(coded);
    if (!bits.readBit() || bits.readBit() != stereo || bits.readBit() != sixteenBit) return false;
    if (sixteenBit) return (stereo ? decodeSamples<u16, 2> : decodeSamples<u16, 1>)(bits, scratch, out);
    return (stereo ? decodeSamples<u8, 2> : decodeSamples<u8, 1>)(bits, scratch, out);
}

}  // namespace zor::glint
