/*
 * Works out the length of a movie's sound and closes the executable that carried it.
 */
#include "sfile/sources/movies.h"

#include "os/file.h"
#include "sfile/interface.h"

namespace zor::sfile {

void setMovieLength(SFileState& sound, u32 frames, u32 rateNumerator, u32 rateDenominator) {
    sound.frameRateNumerator = rateNumerator;
    sound.frameRateDenominator = rateDenominator;
    // Rounding down to 4 bytes leaves whole frames even in 16-bit stereo.
    sound.total = scaled(inBytesPerSecond(sound) * frames, rateDenominator, rateNumerator) / 4 * 4;
}

void closeCarrier(SFile& sound) {
    if (sound.osFile) os::closeFile(std::exchange(sound.osFile, nullptr));
}

}  // namespace zor::sfile
