/*
 * Loads the input as a PCX still, without an alpha loader.
 */
#include "still.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    fuzz::Input input(data, size);
    fuzz::loadStill(input, input.file(".pcx"), zor::VicPcxInfo, zor::VicLoadPcx);
    return 0;
}
