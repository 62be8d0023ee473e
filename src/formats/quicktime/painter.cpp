#include "formats/quicktime/painter.h"

#include "formats/quicktime/pictures.h"
#include "formats/stills/kit.h"
#include "pixels/rows.h"

namespace zor::qt {

Painter::~Painter() {
    VicFreeImage(&picture_);
}

bool Painter::prepare(const Movie& movie, const Track& track, u32 width, u32 height) {
    const VideoDescription& video = *track.video;
    movie_ = &movie;
    track_ = &track;
    framePixels_ = size_t{width} * height;
    if (VicAllocImage(&picture_, video.width, video.height, 32) != VicOk) return false;
    if (width == video.width && height == video.height) return true;
    scaler_ = ScaleCreate(ScaleFilter::Cubic, width, height, video.width, video.height);
    return scaler_ != nullptr;
}

void Painter::paint(u32 sample, u32* frame) {
    if (sample == painted_) return;
    decodeUpTo(sample);
    painted_ = sample;

    const FrameView view{rowOf(picture_, 0), -i32(picture_.rowBytes), widthOf(picture_), heightOf(picture_),
                         32};
    if (scaler_) return ScaleImage(*scaler_, frame, view, false);
    convertTo32(reinterpret_cast<u8*>(frame), i32(view.width * 4), view, true);
}

void Painter::paintBlank(u32* frame) {
    std::fill_n(frame, framePixels_, 0);
    painted_ = NoSample;
}

void Painter::decodeUpTo(u32 sample) {
    // Only Animation builds on the frames before.
    u32 next = sample;
    if (track_->video->coding == VideoCoding::Animation) {
        next = track_->samples.keySampleFor(sample);
        if (decoded_ <= sample && decoded_ + 1 >= next) {
            next = decoded_ + 1;
        } else {
            std::memset(picture_.pixels, 0, size_t{picture_.rowBytes} * heightOf(picture_));
        }
    }
    for (; next <= sample; next++) decode(next);
    decoded_ = sample;
}

void Painter::decode(u32 sample) {
    const VideoDescription& video = *track_->video;
    const ByteSpan data = load(sample);
    if (data.empty()) return;
    switch (video.coding) {
    case VideoCoding::Raw: drawRaw(video, data, picture_); break;
    case VideoCoding::Animation: drawAnimation(video, data, picture_); break;
    case VideoCoding::Jpeg: VicDecodeJpeg(data, &picture_); break;
    case VideoCoding::Png: VicDecodePng(data, &picture_); break;
    }
}

// Empty when the file does not hold all of it.
ByteSpan Painter::load(u32 sample) {
    const Extent extent = track_->samples.extentOf(sample);
    if (extent.offset > movie_->fileSize || extent.bytes > movie_->fileSize - extent.offset) return {};
    const u32 size = u32(extent.bytes);
    if (size > data_.size() && !data_.allocate(size)) return {};
    if (size == 0 || movie_->read(extent.offset, data_.begin(), size) != size) return {};
    return {data_.begin(), size};
}

}  // namespace zor::qt
