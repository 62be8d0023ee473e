/*
 * Counts the frames of the input as a GIF, then loads it as a still.
 */
#include "still.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    fuzz::Input input(data, size);
    const char* name = input.file(".gif");
    zor::VicGifFrameCount(name);
    fuzz::loadStill(input, name, zor::VicGifInfo, zor::VicLoadGif);
    return 0;
}
