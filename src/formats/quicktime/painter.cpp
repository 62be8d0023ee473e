/*
 * Turns a sample number into a finished frame in two stages: the sample is decoded into an image
 * of the coded size, which is then converted or scaled into the caller's frame. prepare must
 * succeed first, and the movie and track it is given must outlive the painting. decoded_ names the
 * sample that the image holds and painted_ the one that the frame shows, so a repeated request
 * costs nothing. That shortcut counts on the caller passing the same frame, unchanged, each time.
 */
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

bool Painter::paint(u32 sample, u32* frame) {
    if (sample == painted_) return true;
    if (!decodeUpTo(sample)) return false;
    painted_ = sample;

    // The view starts at row 0 and steps by a negative row size, as the following rows lie at
    // lower addresses.
    const FrameView view{rowOf(picture_, 0), -i32(picture_.rowBytes), widthOf(picture_), heightOf(picture_),
                         32};
    if (scaler_) {
        ScaleImage(*scaler_, frame, view, false);
    } else {
        convertTo32(reinterpret_cast<u8*>(frame), i32(view.width * 4), view, true);
    }
    return true;
}

void Painter::paintBlank(u32* frame) {
    std::fill_n(frame, framePixels_, 0);
    // Makes the next paint draw even the sample that was shown before the blank.
    painted_ = NoSample;
}

bool Painter::decodeUpTo(u32 sample) {
    // Only Animation builds on the frames before.
    u32 next = sample;
    if (track_->video->coding == VideoCoding::Animation) {
        next = track_->samples.keySampleFor(sample);
        // With key sample 12 and sample 14 wanted, a picture at 11, 12 or 13 is carried on and one
        // at 14 needs no decoding. One at 10 or at 15 is cleared and decoding starts at 12.
        if (decoded_ <= sample && decoded_ + 1 >= next) {
            next = decoded_ + 1;
        } else {
            std::memset(picture_.pixels, 0, size_t{picture_.rowBytes} * heightOf(picture_));
        }
    }
    // Should decoding fail halfway, the picture must not pass for any sample.
    decoded_ = NoSample;
    for (; next <= sample; next++) {
        if (!decode(next)) return false;
    }
    decoded_ = sample;
    return true;
}

// A sample that the file does not hold in full changes nothing.
bool Painter::decode(u32 sample) {
    const Extent extent = track_->samples.extentOf(sample);
    const u32 size = u32(extent.bytes);
    // Subtracts instead of adding offset and size, whose sum could wrap.
    if (size == 0 || extent.offset > movie_->fileSize || size > movie_->fileSize - extent.offset) return true;
    if (size > data_.size() && !data_.allocate(size)) return false;
    if (movie_->read(extent.offset, data_.begin(), size) != size) return true;

    const VideoDescription& video = *track_->video;
    const ByteSpan data(data_.begin(), size);
    switch (video.coding) {
    case VideoCoding::Raw: drawRaw(video, data, picture_); break;
    case VideoCoding::Animation: drawAnimation(video, data, picture_); break;
    // Damaged data is no failure here; only a lack of memory stops the painting.
    case VideoCoding::Jpeg: return VicDecodeJpeg(data, &picture_) != VicOutOfMemory;
    case VideoCoding::Png: return VicDecodePng(data, &picture_) != VicOutOfMemory;
    }
    return true;
}

}  // namespace zor::qt
