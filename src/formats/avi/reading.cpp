/*
 * Reads video frames and sound through AVIFile and turns its structures and result codes into the
 * library's own types. For video, a stream is opened first, then a decompressor over it, and
 * readFrame needs both. For sound the stream is enough, but readSound has to be told the bytes in
 * a sample frame. Failures come back as null, zeros or nothing, so callers see no system error
 * code.
 */
#include "formats/avi/reading.h"

#include <algorithm>

#include "core/memory.h"
#include "formats/avi/native.h"

namespace zor::avi {
namespace {

Stream* openStream(const char* name, DWORD type, u32 index) {
    PAVISTREAM stream = nullptr;
    const HRESULT result = AVIStreamOpenFromFileA(&stream, name, type, LONG(index), OF_READ, nullptr);
    return streamIf(result, stream);
}

// Copies the start of the stream's format and returns the size of the whole; 0 when it is shorter than head.
template <class Head>
u32 readFormat(Stream* stream, u32 position, Head& head) {
    LONG size = 0;
    // Without a buffer the call gives only the size, which decides between the array on the stack
    // and an allocation.
    if (AVIStreamReadFormat(native(stream), LONG(position), nullptr, &size) != AVIERR_OK) return 0;
    if (size < LONG(sizeof head)) return 0;
    u8 usual[sizeof(BITMAPV5HEADER) + 256 * sizeof(RGBQUAD)] = {};  // spares each frame an allocation
    const bool isUsual = u32(size) <= sizeof usual;
    const Owned<u8[]> large = isUsual ? nullptr : allocateArray<u8>(u32(size), "avi");
    u8* const format = isUsual ? usual : large.get();
    // format is null here when the large buffer could not be allocated.
    if (!format || AVIStreamReadFormat(native(stream), LONG(position), format, &size) != AVIERR_OK) return 0;
    head = loadLe<Head>(format);
    return u32(size);
}

}  // namespace

Stream* openVideoStream(const char* name) {
    return openStream(name, streamtypeVIDEO, 0);
}

Stream* openSoundStream(const char* name, u32 index) {
    return openStream(name, streamtypeAUDIO, index);
}

StreamInfo streamInfo(Stream* stream) {
    AVISTREAMINFOA info{};
    if (AVIStreamInfoA(native(stream), &info, sizeof info) != AVIERR_OK) return {};
    return {info.dwRate, info.dwScale, info.dwStart, info.dwLength};
}

Decompressor* openDecompressor(Stream* video) {
    // Null leaves the output format to the system, which is why readFrame looks at the header of
    // each frame it gets.
    return reinterpret_cast<Decompressor*>(AVIStreamGetFrameOpen(native(video), nullptr));
}

void release(Decompressor* decompressor) {
    if (decompressor) AVIStreamGetFrameClose(reinterpret_cast<PGETFRAME>(decompressor));
}

std::optional<Frame> readFrame(Stream* video, Decompressor* decompressor, u32 position) {
    LONG storedBytes = 0;
    // Without a buffer this only asks how many bytes the frame takes in the file.
    AVIStreamRead(native(video), LONG(position), 1, nullptr, 0, &storedBytes, nullptr);
    BitmapHeader stored;
    const u32 storedFormatBytes = readFormat(video, position, stored);
    if (storedFormatBytes == 0 || storedBytes < 0) return {};

    // The result is a packed DIB: header, colour table and pixels in one block. Its size is not
    // told, so the limits below have to come from the formats.
    void* const dib = AVIStreamGetFrame(reinterpret_cast<PGETFRAME>(decompressor), LONG(position));
    if (!dib) return {};
    const u8* const bytes = static_cast<const u8*>(dib);

    // A codec's output is as large as its header says. An uncompressed frame comes as the file has it.
    const bool passedThrough = stored.compression == BI_RGB || stored.compression == BI_BITFIELDS;
    const size_t headerLimit =
        passedThrough ? storedFormatBytes : sizeof(BITMAPV5HEADER) + 256 * sizeof(RGBQUAD);
    const std::optional<DibFormat> format = readDibFormat({bytes, headerLimit});
    // readDibFormat accepts a header that claims more bytes than it was given. The pixels would
    // then start beyond the limit, so that case is refused here.
    if (!format || format->headerBytes > headerLimit) return {};
    // This cannot overflow, as readDibFormat has checked the same product.
    u32 pixelBytes = format->stride * format->height;
    // A stored frame may be cut short. At 320 x 240 and 24 bits the full size is 230400 bytes; if
    // the file has 100000, only those are passed on, and copyDib uses the 104 whole rows in them.
    if (passedThrough) pixelBytes = std::min(pixelBytes, u32(storedBytes));
    return Frame{static_cast<BitmapHeader*>(dib),
                 *format,
                 {bytes + format->headerBytes, pixelBytes},
                 u32(storedBytes)};
}

SoundFormat soundFormat(Stream* sound) {
    PCMWAVEFORMAT format{};
    // If the format is missing or too short, format stays zero and the size is 0, so isPcm is
    // false as well.
    const u32 size = readFormat(sound, streamInfo(sound).start, format);
    return {size, format.wf.wFormatTag == WAVE_FORMAT_PCM, format.wf.nSamplesPerSec, format.wBitsPerSample,
            format.wf.nChannels};
}

// dest needs room for samples * frameBytes, a product that must fit in 32 bits, and frameBytes
// must not be 0. When the system reports 100 samples but 300 bytes of 4-byte frames, the result is
// 75.
u32 readSound(Stream* sound, u32 position, u32 samples, u32 frameBytes, u8* dest) {
    LONG bytesRead = 0;
    LONG samplesRead = 0;
    if (samples == 0) return 0;
    const u32 room = samples * frameBytes;
    const HRESULT result = AVIStreamRead(native(sound), LONG(position), LONG(samples), dest, LONG(room),
                                         &bytesRead, &samplesRead);
    if (result != AVIERR_OK) return 0;
    // The stream's own sample size may disagree with its format.
    return std::min({samples, u32(samplesRead), u32(bytesRead) / frameBytes});
}

std::optional<FileInfo> fileInfo(const char* name) {
    PAVIFILE file = nullptr;
    if (AVIFileOpenA(&file, name, OF_READ, nullptr) != AVIERR_OK) return {};
    AVIFILEINFOA info{};
    // The result is not checked: info starts as zeros, so a file that opens still gives a
    // FileInfo.
    AVIFileInfoA(file, &info, sizeof info);
    AVIFileRelease(file);
    return FileInfo{info.dwWidth, info.dwHeight, info.dwRate};
}

}  // namespace zor::avi
