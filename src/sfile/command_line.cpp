/*
 * Fills the caller's sound settings from the switches of a command line, passing over outputs that
 * are null.
 */
#include "os/types.h"
#include "zorutil/sfile.h"
#include "zorutil/switches.h"

namespace {

constexpr u32 LastRawCode = 5;
constexpr i32 DefaultRawRate = 11025;

template <class Number>
void readSwitch(char* cmd, char letter, Number* value) {
    if (value) *value = Number(GetSwitchNum(cmd, letter, 0));
}

}  // namespace

ZOR_API(void)
SFileCommandLine(char* cmd, uint32_t* rate, uint32_t* bits, uint32_t* channels, int32_t* start, int32_t* end,
                 uint32_t* track, uint32_t* rawFormat, uint32_t* rawOffset) {
    readSwitch(cmd, 'R', rate);
    readSwitch(cmd, 'C', channels);
    readSwitch(cmd, 'B', bits);
    readSwitch(cmd, 'S', start);
    readSwitch(cmd, 'E', end);
    readSwitch(cmd, 'T', track);
    readSwitch(cmd, 'Y', rawFormat);
    // Y counts from 1 but the stored code from 0, with the rate from D added above it: Y of 3 and
    // a rate of 11025 give 2 + (11025 << SFileRawRateShift). Other values of Y stay as read, and
    // the offset becomes 0.
    if (rawFormat && *rawFormat >= 1 && *rawFormat <= LastRawCode) {
        *rawFormat = *rawFormat - 1 + (u32(GetSwitchNum(cmd, 'D', DefaultRawRate)) << SFileRawRateShift);
        readSwitch(cmd, 'K', rawOffset);
    } else if (rawOffset) {
        *rawOffset = 0;
    }
}
