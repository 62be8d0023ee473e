/*
 * Runs the BMP info and load calls on the fuzzer's bytes as a .bmp file.
 */
#include "still.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    fuzz::Input input(data, size);
    fuzz::loadStill(input, input.file(".bmp"), zor::VicBmpInfo, zor::VicLoadBmp);
    return 0;
}
