// Writes an output for readback_test.py:  write_output NAME DEPTH_FLAGS FRAMES WIDTH HEIGHT PITCH RATE_NUM
// RATE_DEN The file "frames" holds each frame's palette and pixels; "sound", if there is one, 22050 Hz 16-bit
// stereo.
#include <cstdlib>
#include <cstring>

#include "support/files.h"
#include "zorutil/ogfile.h"

#ifdef _WIN32
#include <windows.h>

#include "support/user.h"
#endif

int main(int, char** argv) {
    const auto number = [&](int index) { return uint32_t(std::atoi(argv[index])); };
#ifdef _WIN32
    const auto user =
        std::strstr(argv[1], ".avi") ? std::make_unique<test::User>(std::vector{IDOK}) : nullptr;
#endif
    OGFile* og = OGFileCreate(nullptr, argv[1], number(3), number(7), number(8), number(4), number(5),
                              number(6), nullptr, OGFileAskNothing, number(2));
    if (!og) return 1;

    const test::Bytes frames = test::readFile("frames");
    const test::Bytes sound = std::filesystem::exists("sound") ? test::readFile("sound") : test::Bytes();
    for (size_t at = 0; at < frames.size(); at += frames.size() / og->frames) {
        OGFilePut(og, &frames[at + sizeof(RgbPalette)], reinterpret_cast<const RgbPalette*>(&frames[at]));
        if (!sound.empty())
            OGFilePutSound(og, &sound[og->audioSubmitted], OGFilePutSoundAmount(og, 22050, 16, 2));
    }
    const bool failed = og->error;
    return OGFileClose(og) == 0 || failed;
}
