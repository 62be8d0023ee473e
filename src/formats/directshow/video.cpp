// DSFile: the frame that is shown at each frame's time.
#include <algorithm>

#include "formats/dib.h"
#include "formats/directshow/frame_rate.h"
#include "formats/directshow/reader.h"
#include "zorutil/zorfile.h"

namespace zor::dshow {
namespace {

// Hosts know this tag from the profiler's report, so it stays fixed whatever the lines of this file.
constexpr AllocationTag FrameBufferTag{Tag, 318};

// value * numerator / denominator, rounded down, for any product; the largest time when that does not fit.
u64 scaled(u64 value, u32 numerator, u32 denominator) {
    u64 result;
    const u64 rest = value % denominator * numerator / denominator;
    if (__builtin_mul_overflow(value / denominator, numerator, &result) || result > INT64_MAX - rest) {
        return INT64_MAX;
    }
    return result + rest;
}

}  // namespace

class DSVideoStream {
public:
    bool openVideo(const char* name);
    Fetched fetch();

    Graph graph;
    DSFile file{};

private:
    bool updateVideoFormat();
    i64 timeOf(u32 frame) const;
    Fetched getFrameAtTime(i64 time);
    bool pullFirst();
    bool pull();
    bool showHeld();

    DibFormat format_{};  // of the held sample
    bool argb_ = false;
    i64 duration_ = 0;
    i64 lastFetch_ = 0;
    std::optional<Sample> held_;  // the first that has not been shown; nothing after an open or a seek
    Owned<u8[]> buffer_;
    u8 palette_[sizeof format_.colorTable] = {};
};

bool DSVideoStream::openVideo(const char* name) {
    const GUID* const subtypes[] = {&MEDIASUBTYPE_RGB1,   &MEDIASUBTYPE_RGB4,   &MEDIASUBTYPE_RGB8,
                                    &MEDIASUBTYPE_RGB565, &MEDIASUBTYPE_RGB555, &MEDIASUBTYPE_RGB24,
                                    &MEDIASUBTYPE_RGB32,  &MEDIASUBTYPE_ARGB32};
    AM_MEDIA_TYPE types[std::size(subtypes)] = {};
    for (size_t i = 0; i < std::size(types); i++) {
        types[i].majortype = MEDIATYPE_Video;
        types[i].subtype = *subtypes[i];
        types[i].formattype = FORMAT_VideoInfo;
    }
    if (!graph.buildGraph(name, types) || !updateVideoFormat()) return false;

    file.width = format_.width;
    file.height = format_.height;
    file.bits = format_.deliveredBits();
    file.argb = argb_;
    std::ranges::copy(format_.colorTable, palette_);
    file.palette = palette_;
    file.fileSize = zorfilesize(name);
    file.hasAudio = graph.findUnconnectedPin(MEDIATYPE_Audio);
    file.stream = this;

    const FrameRate rate = QueryFrameRate(graph);
    file.rateNum = rate.numerator;
    file.rateDen = rate.denominator;
    duration_ = graph.duration() ? graph.duration() : Second;
    file.frameCount = graph.countFrames();
    if (file.frameCount == 0) {
        const u64 frames = scaled(u64(duration_), rate.numerator, rate.denominator) / Second;
        file.frameCount = u32(std::clamp<u64>(frames, 1, INT32_MAX));
    }
    return graph.runGraph();
}

bool DSVideoStream::updateVideoFormat() {
    constexpr size_t BitmapOffset = offsetof(VIDEOINFOHEADER, bmiHeader);
    MediaType type;
    if (!graph.queryConnectedType(type) || formatOf(type).size() < sizeof(VIDEOINFOHEADER)) return false;
    const std::optional<DibFormat> format = readDibFormat(formatOf(type).subspan(BitmapOffset));
    if (!format) return false;

    format_ = *format;
    format_.is565 = format_.bits == 16 && type.subtype == MEDIASUBTYPE_RGB565;
    const u32 imageBytes = loadLe<VIDEOINFOHEADER>(type.pbFormat).bmiHeader.biSizeImage;
    const u32 statedStride = imageBytes / format_.height;
    if (u64{statedStride} * 8 >= u64{format_.width} * format_.bits) format_.stride = statedStride;
    argb_ = type.subtype == MEDIASUBTYPE_ARGB32;
    return true;
}

// The later of the times that the rate and the duration give, to the nearest unit.
i64 DSVideoStream::timeOf(u32 frame) const {
    const u64 byRate = scaled(u64{frame} * Second * 10, file.rateDen, file.rateNum);
    const u64 byDuration = scaled(scaled(u64(duration_), 10, 1), frame, file.frameCount);
    return i64((std::max(byRate, byDuration) + 5) / 10);
}

Fetched DSVideoStream::fetch() {
    const Fetched result = getFrameAtTime(timeOf(file.nextFrame++));
    file.frameBytes = u32(file.fileSize / file.frameCount);
    return file.frame || result == Fetched::OutOfMemory ? result : Fetched::Failed;
}

Fetched DSVideoStream::getFrameAtTime(i64 time) {
    constexpr i64 Tolerance = Second / 2000;
    if (time < std::exchange(lastFetch_, time)) {
        held_.reset();
        if (!graph.seekGraph(time)) return Fetched::Failed;
    }

    // After an open or a seek the first sample is shown, however late it starts.
    bool mustShow = !held_;
    if (mustShow && !pullFirst()) return Fetched::Failed;
    Fetched result = Fetched::SameFrame;
    while (!held_->data.empty() && (mustShow || held_->start <= std::min(time, duration_) + Tolerance)) {
        if (!showHeld()) return Fetched::OutOfMemory;
        if (!pull()) return Fetched::Failed;
        mustShow = false;
        result = Fetched::NewFrame;
    }
    return result;
}

bool DSVideoStream::pullFirst() {
    while (pull()) {
        if (!held_->data.empty() || held_->ended) return true;
    }
    return false;
}

bool DSVideoStream::pull() {
    held_.reset();
    const std::optional<Sample> sample = graph.nextSample();
    if (!sample || (sample->formatChanged && !updateVideoFormat())) return false;
    held_ = sample;
    return true;
}

// The frame keeps the size that it had at the open, whatever becomes of the format. False when memory runs
// out.
bool DSVideoStream::showHeld() {
    if (!buffer_ || format_.deliveredBits() != file.bits) {
        const CheckedSize stride = dibStride(file.width, format_.deliveredBits());
        Owned<u8[]> buffer = allocateArray<u8>(stride * file.height, FrameBufferTag);
        if (!buffer) return false;
        buffer_ = std::move(buffer);
        file.frame = buffer_.get();
        file.stride = stride.value();
        file.bits = format_.deliveredBits();
    }
    std::ranges::copy(format_.colorTable, palette_);
    copyDib(buffer_.get(), file.width, file.height, format_, held_->data);
    return true;
}

DSFile* DSFileOpen(const char* name) {
    DSVideoStream* stream = openStream(name, &DSVideoStream::openVideo);
    return stream ? &stream->file : nullptr;
}

Fetched DSFileGet(DSFile* file) {
    return file->stream->fetch();
}

void DSFileClose(DSFile* file) {
    if (file) closeStream(file->stream);
}

}  // namespace zor::dshow
