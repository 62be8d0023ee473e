/*
 * Reads JPEG and TIFF pictures through the Windows Imaging Component. Picture::open goes from
 * factory to stream to decoder to first frame and then fills info_, stopping at the first failure;
 * info and paint are for a picture that opened. paint fetches the pixels in one block and passes
 * them on row by row, as indices with a colour table or as 32-bit colours. A Picture serves one
 * call and keeps COM entered for as long as it lives.
 */
#include "formats/stills/system_codecs.h"

#include <windows.h>
// after <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>

#include "formats/stills/reading.h"

namespace zor::stills {
namespace {

using Microsoft::WRL::ComPtr;

// COM for the length of one call, on whichever thread that is. A thread that has it already keeps its model.
class ComSession {
public:
    // S_FALSE, for a thread that is already in this model, also counts as success and also needs
    // its CoUninitialize. If the thread has another model the call fails, and there is nothing to
    // undo.
    ComSession() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComSession() {
        if (entered_) CoUninitialize();
    }
    ComSession(const ComSession&) = delete;

private:
    bool entered_;
};

// The first picture of a file.
class Picture {
public:
    bool open(const SystemSource& source) {
        return openStream(source) && openFrame(source.format) && describe();
    }
    const VicInfo& info() const { return info_; }
    VicResult paint(Canvas& canvas) const;

private:
    bool openStream(const SystemSource& source);
    bool openFrame(SystemFormat format);
    bool describe();
    ColorTable colorTable() const;
    ComPtr<IWICBitmapSource> asColors() const;

    // Declared first so that it is destroyed last: the pointers below must release their objects
    // before CoUninitialize.
    ComSession com_;
    ComPtr<IWICImagingFactory> factory_;
    ComPtr<IWICStream> stream_;
    ComPtr<IWICBitmapDecoder> decoder_;
    ComPtr<IWICBitmapFrameDecode> frame_;
    VicInfo info_ = {};
};

bool Picture::openStream(const SystemSource& source) {
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory_.GetAddressOf()))) ||
        FAILED(factory_->CreateStream(&stream_))) {
        return false;
    }
    // The stream reads from the caller's bytes without copying them, so they must outlive the
    // Picture.
    if (!source.name) {
        return SUCCEEDED(
            stream_->InitializeFromMemory(const_cast<u8*>(source.bytes.data()), DWORD(source.bytes.size())));
    }
    // The length -1 converts the closing zero too. A name that does not fit in MAX_PATH
    // characters, zero included, makes the conversion return 0, and opening fails.
    wchar_t name[MAX_PATH];
    return MultiByteToWideChar(CP_ACP, 0, source.name, -1, name, MAX_PATH) != 0 &&
           SUCCEEDED(stream_->InitializeFromFilename(name, GENERIC_READ));
}

bool Picture::openFrame(SystemFormat format) {
    const GUID& container =
        format == SystemFormat::Jpeg ? GUID_ContainerFormatJpeg : GUID_ContainerFormatTiff;
    return SUCCEEDED(factory_->CreateDecoder(container, nullptr, &decoder_)) &&
           SUCCEEDED(decoder_->Initialize(stream_.Get(), WICDecodeMetadataCacheOnDemand)) &&
           SUCCEEDED(decoder_->GetFrame(0, &frame_));
}

bool Picture::describe() {
    WICPixelFormatGUID format;
    ComPtr<IWICComponentInfo> component;
    ComPtr<IWICPixelFormatInfo> layout;
    UINT bits = 0;
    UINT channels = 0;
    if (FAILED(frame_->GetSize(&info_.width, &info_.height)) || FAILED(frame_->GetPixelFormat(&format)) ||
        FAILED(factory_->CreateComponentInfo(format, &component)) ||
        FAILED(component->QueryInterface(IID_IWICPixelFormatInfo,
                                         reinterpret_cast<void**>(layout.GetAddressOf()))) ||
        FAILED(layout->GetBitsPerPixel(&bits)) || FAILED(layout->GetChannelCount(&channels)) ||
        channels == 0) {
        return false;
    }
    // CMYK has four channels as well, but its fourth is black ink, not alpha.
    const bool isCmyk = format == GUID_WICPixelFormat32bppCMYK || format == GUID_WICPixelFormat64bppCMYK;
    // A 16-bit grey picture lands in the 24-bit case and is converted to colours. One with a 4-bit
    // palette has depth 8 and bitsPerSample 4.
    info_.depth = bits <= 8 ? 8 : 24;
    info_.hasAlpha = channels == 4 && !isCmyk;
    info_.bitsPerSample = bits / channels;
    return sizeIsReadable(info_.width, info_.height);
}

// A grey picture has no palette to copy.
ColorTable Picture::colorTable() const {
    ComPtr<IWICPalette> palette;
    ColorTable table = {};
    UINT count = 0;
    const bool copied = SUCCEEDED(factory_->CreatePalette(&palette)) &&
                        SUCCEEDED(frame_->CopyPalette(palette.Get())) &&
                        SUCCEEDED(palette->GetColors(UINT(table.size()), table.data(), &count));
    // The ramp also stands in when the palette could not be copied or came back empty.
    return copied && count != 0 ? table : greyRamp(info_.bitsPerSample);
}

// The conversion's result is not looked at here: on failure colors stays null, which paint reports
// as VicDamaged. With four bytes to a pixel, a fetched row can go to putColors as it is.
ComPtr<IWICBitmapSource> Picture::asColors() const {
    ComPtr<IWICBitmapSource> colors;
    WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame_.Get(), &colors);
    return colors;
}

// All rows are fetched at once, since a codec may decode a whole tile or strip for each request.
VicResult Picture::paint(Canvas& canvas) const {
    const bool hasIndices = info_.depth == 8;
    // No more is fetched than the canvas can hold.
    const u32 width = std::min(info_.width, canvas.width());
    const u32 height = std::min(info_.height, canvas.height());
    // Rows are padded to whole words: 100 indices of 4 bits are 400 bits and take 13 words, or 52
    // bytes. A colour takes one word.
    const u32 rowWords = hasIndices ? divideUp(width * info_.bitsPerSample, 32) : width;
    const Owned<u32[]> pixels = allocateArray<u32>(CheckedSize(rowWords) * height, "image");
    RowBuffers row;
    if (!pixels || !row.allocate(width, 0)) return VicOutOfMemory;

    const ComPtr<IWICBitmapSource> source = hasIndices ? ComPtr<IWICBitmapSource>(frame_.Get()) : asColors();
    const WICRect area = {0, 0, INT(width), INT(height)};
    if (!source || FAILED(source->CopyPixels(&area, rowWords * 4, rowWords * 4 * height,
                                             reinterpret_cast<BYTE*>(pixels.get())))) {
        return VicDamaged;
    }

    // The canvas is first touched here, after the pixels have arrived, so a failed fetch leaves it
    // as it was.
    if (hasIndices) canvas.setColorTable(colorTable());
    for (u32 y = 0; y < height; y++) {
        const u32* const fetched = &pixels[y * rowWords];
        if (hasIndices) {
            unpackSamples(reinterpret_cast<const u8*>(fetched), info_.bitsPerSample, row.indices);
            canvas.putIndices({y}, row.indices);
        } else {
            canvas.putColors({y}, {fetched, width});
        }
    }
    return VicOk;
}

}  // namespace

VicResult describeWithSystem(const SystemSource& source, VicInfo& info) {
    Picture picture;
    if (!picture.open(source)) return VicWrongFormat;
    info = picture.info();
    return VicOk;
}

// VicWrongFormat stands for any failure up to and including describe(), VicBadSize for a picture
// that the canvas does not accept. Pixels are not asked for until both checks are passed.
VicResult decodeWithSystem(const SystemSource& source, Canvas canvas) {
    Picture picture;
    if (!picture.open(source)) return VicWrongFormat;
    return canvas.accepts(picture.info()) ? picture.paint(canvas) : VicBadSize;
}

}  // namespace zor::stills
