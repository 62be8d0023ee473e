/*
 * Opens a file by its name, first as a movie and then as a JPEG, and works out the frame rate as a
 * fraction that fits 32 bits.
 */
#include "formats/quicktime/readers.h"

#include <numeric>

#include "core/message.h"
#include "formats/quicktime/idle_window.h"
#include "os/file.h"

namespace zor::qt {

Owned<Movie> openByName(const char* name, MessageCallback callback) {
    constexpr size_t LongestPath = 255;  // what a length byte can say
    if (!name || !*name) return nullptr;
    // One byte more than the longest path, for the closing zero.
    char path[LongestPath + 1];
    if (!os::fullPath(name, path, sizeof path)) {
        report(callback, MessageWarning,
               "QuickTime couldn't open this file, probably because it was a\n"
               "long filename or used unusual characters.\n\n"
               "You might have to rename or move this file if you want QT\nto read it.\n\n"
               "Yes, this is ridiculous.");
        return nullptr;
    }
    Owned<Movie> movie = openMovie(path);
    return movie ? std::move(movie) : importJpeg(path);
}

void averageRate(const Movie& movie, const Track* video, u32& rateNum, u32& rateDen) {
    u64 numerator = video ? u64{movie.timeScale} * video->samples.count() : 0;
    u64 denominator = video ? movie.spanOf(*video) : movie.duration;
    if (numerator > UINT32_MAX) {
        const u64 common = std::gcd(numerator, denominator);
        // Divides by the common factor, and then by just enough to bring the numerator below 2^32.
        // 6000000000 over 1000000 has the common factor 1000000 and becomes 6000 over 1. Beyond
        // the common factor the result is rounded, and the denominator is kept from reaching 0.
        const u64 divisor = common * ((numerator / common >> 32) + 1);
        numerator /= divisor;
        denominator = std::max<u64>(denominator / divisor, 1);
    }
    rateNum = u32(numerator);
    rateDen = u32(denominator);
}

}  // namespace zor::qt

ZOR_API(void) ZorQTShutdown() {
    zor::qt::destroyIdleWindow();
}
