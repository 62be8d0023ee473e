/*
 * Loads the input as a PNG still, with or without separate alpha.
 */
#include "still.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    fuzz::Input input(data, size);
    fuzz::loadStill(input, input.file(".png"), zor::VicPngInfo, zor::VicLoadPng, zor::VicLoadPngAlpha);
    return 0;
}
