/*
 * Creates an AVI file and its streams through AVIFile and writes formats, frames and sound to
 * them. A plain video stream can be wrapped by createCompressingStream, with the options that
 * chooseCompression filled in. A stream's format has to be set before its first data, and frames
 * and sound then both go through write. System errors are reduced to null, false or a Written.
 */
#include "formats/avi/writing.h"

#include <algorithm>

#include "formats/avi/native.h"

namespace zor::avi {
namespace {

constexpr DWORD KeyFrameInterval = 9999;

// The options live inside the opaque Compression; the assertion stops the build if the system's
// structure outgrows it.
AVICOMPRESSOPTIONS* optionsIn(Compression& compression) {
    static_assert(sizeof(AVICOMPRESSOPTIONS) <= sizeof compression);
    return reinterpret_cast<AVICOMPRESSOPTIONS*>(&compression);
}

Stream* createStream(File* file, AVISTREAMINFOA& info) {
    PAVISTREAM stream = nullptr;
    const HRESULT result = AVIFileCreateStreamA(native(file), &stream, &info);
    return streamIf(result, stream);
}

// position and samples count in the stream's own unit: frames for video, sample frames for sound.
// The cast is needed because AVIStreamWrite takes a pointer to data that is not const.
Written write(Stream* stream, u32 position, u32 samples, const void* data, u32 bytes, DWORD flags) {
    LONG written = 0;
    const HRESULT result = AVIStreamWrite(native(stream), LONG(position), LONG(samples),
                                          const_cast<void*>(data), LONG(bytes), flags, nullptr, &written);
    return result == AVIERR_OK ? Written{true, u32(written)} : Written{false, 0};
}

}  // namespace

File* createFile(const char* name) {
    PAVIFILE file = nullptr;
    if (AVIFileOpenA(&file, name, OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK) return nullptr;
    return reinterpret_cast<File*>(file);
}

Stream* createVideoStream(File* file, const VideoStreamSettings& settings) {
    AVISTREAMINFOA info{};
    info.fccType = streamtypeVIDEO;
    // This name is set whatever the frames turn out to be; for uncompressed ones mendStream later
    // writes "DIB " over it.
    info.fccHandler = mmioFOURCC('M', 'S', 'V', 'C');
    // Rate divided by scale gives frames per second: 30000 / 1001 is about 29.97.
    info.dwScale = settings.rateDen;
    info.dwRate = settings.rateNum;
    info.dwSuggestedBufferSize = settings.imageSize;
    info.rcFrame = {0, 0, LONG(settings.width), LONG(settings.height)};
    return createStream(file, info);
}

Stream* createSoundStream(File* file, const SoundStreamSettings& settings) {
    AVISTREAMINFOA info{};
    info.fccType = streamtypeAUDIO;
    // The same division gives sample frames per second here: 176400 bytes per second in blocks of
    // 4 make 44100.
    info.dwScale = settings.blockAlign;
    info.dwRate = settings.bytesPerSecond;
    info.dwSampleSize = settings.blockAlign;
    info.dwInitialFrames = settings.initialFrames;
    return createStream(file, info);
}

bool chooseCompression(ZorWindow owner, Stream* plain, Compression& compression) {
    PAVISTREAM source = native(plain);
    AVICOMPRESSOPTIONS* options = optionsIn(compression);
    // Set before the call, because the dialog takes its first values from the options.
    options->dwKeyFrameEvery = KeyFrameInterval;
    // The call expects arrays of streams and of pointers to options, so the two addresses stand
    // for arrays of one.
    return AVISaveOptions(static_cast<HWND>(owner), 0, 1, &source, &options) == TRUE;
}

// Frees what the system has attached to the options, not the Compression itself, which is the
// caller's.
void release(Compression& compression) {
    AVICOMPRESSOPTIONS* options = optionsIn(compression);
    AVISaveOptionsFree(1, &options);
}

Stream* createCompressingStream(Stream* plain, Compression& compression) {
    PAVISTREAM stream = nullptr;
    const HRESULT result = AVIMakeCompressedStream(&stream, native(plain), optionsIn(compression), nullptr);
    return streamIf(result, stream);
}

u32 writtenLength(Stream* plain) {
    // AVIStreamLength returns -1 on an error, which would otherwise turn into a huge length.
    return u32(std::max<LONG>(AVIStreamLength(native(plain)), 0));
}

bool setFormat(Stream* stream, u32 position, const void* format, u32 formatBytes) {
    return AVIStreamSetFormat(native(stream), LONG(position), const_cast<void*>(format), LONG(formatBytes)) ==
           AVIERR_OK;
}

Written writeFrame(Stream* stream, u32 position, const void* bits, u32 bytes) {
    return write(stream, position, 1, bits, bytes, AVIIF_KEYFRAME);
}

Written writeSound(Stream* stream, u32 position, u32 samples, const void* data, u32 bytes) {
    return write(stream, position, samples, data, bytes, 0);
}

}  // namespace zor::avi
