/*
 * Loads the input as a TGA still, with or without separate alpha.
 */
#include "still.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    fuzz::Input input(data, size);
    fuzz::loadStill(input, input.file(".tga"), zor::VicTgaInfo, zor::VicLoadTga, zor::VicLoadTgaAlpha);
    return 0;
}
