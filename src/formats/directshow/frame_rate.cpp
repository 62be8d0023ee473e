#include "formats/directshow/frame_rate.h"

#include <dvdmedia.h>

namespace zor::dshow {
namespace {

constexpr FrameRate DefaultRate{30000, 1001};

// Info is a format block that ends in a sequence header, which starts at offset.
template <class Info>
FrameRate rateOfMpegType(const MediaType& type, size_t offset) {
    ByteReader reader(formatOf(type));
    reader.skip(offsetof(Info, cbSequenceHeader));
    const u32 headerBytes = reader.le32();
    reader = ByteReader(formatOf(type));
    reader.skip(offset);
    return MpegFrameRate(reader.take(headerBytes));
}

// MPEG decoders round the frame duration that they announce, so the stream's own word comes first.
FrameRate statedRate(Graph& graph) {
    MediaType type;
    if (graph.findUpstreamType(FORMAT_MPEGVideo, type)) {
        return rateOfMpegType<MPEG1VIDEOINFO>(type, offsetof(MPEG1VIDEOINFO, bSequenceHeader));
    }
    if (graph.findUpstreamType(FORMAT_MPEG2Video, type)) {
        return rateOfMpegType<MPEG2VIDEOINFO>(type, offsetof(MPEG2VIDEOINFO, dwSequenceHeader));
    }
    if (!graph.queryConnectedType(type) || formatOf(type).size() < sizeof(VIDEOINFOHEADER)) return {};
    const i64 frameTime = loadLe<VIDEOINFOHEADER>(type.pbFormat).AvgTimePerFrame;
    return {Second, frameTime > 0 && frameTime <= UINT32_MAX ? u32(frameTime) : 0};
}

}  // namespace

FrameRate MpegFrameRate(ByteSpan sequenceHeader) {
    static constexpr FrameRate Rates[16] = {{},      {24000, 1001}, {24, 1},       {25, 1}, {30000, 1001},
                                            {30, 1}, {50, 1},       {60000, 1001}, {60, 1}};
    constexpr size_t RateCodeByte = 7;
    return Rates[sequenceHeader.size() > RateCodeByte ? sequenceHeader[RateCodeByte] & 15 : 0];
}

FrameRate QueryFrameRate(Graph& graph) {
    const FrameRate rate = statedRate(graph);
    return rate.numerator && rate.denominator ? rate : DefaultRate;
}

}  // namespace zor::dshow
