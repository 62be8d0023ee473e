/*
 * Looks up a movie's offset in the string table of an executable or screen saver and opens the
 * movie there. openEmbeddedMovie gets the offset from movieOffset, opens the file, and then tries
 * Glint before Vesk on the same handle.
 */
#include "formats/embedded/embedded.h"

#include <optional>

#include "core/paths.h"
#include "os/guard.h"
#include "os/resources.h"

namespace zor {
namespace {

// The number behind the first colon that a digit follows.
std::optional<u32> offsetIn(std::u16string_view text) {
    const auto digitAt = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    for (size_t i = 1; i < text.size(); i++) {
        // In "A:B:12" the first colon is passed over, as B is no digit, and the result is 12.
        if (text[i - 1] != ':' || !digitAt(i)) continue;
        u32 offset = 0;
        while (digitAt(i)) offset = offset * 10 + (text[i++] - '0');
        return offset;
    }
    return {};
}

std::optional<u32> movieOffset(const char* name) {
    const os::ModuleResources module(name);
    std::optional<u32> offset;
    // The system follows a damaged resource tree wherever it points.
    const bool searched = os::guarded([&] {
        // Block 1 counts only when block 2 is empty, not when block 2 merely lacks an offset. The
        // text is scanned inside the guard as well.
        const std::u16string_view second = module.stringBlock(2);
        offset = offsetIn(second.empty() ? module.stringBlock(1) : second);
    });
    return searched ? offset : std::nullopt;
}

}  // namespace

EmbeddedMovie openEmbeddedMovie(const char* name, u32 veskFlags) {
    if (!extensionIs(name, ".EXE") && !extensionIs(name, ".SCR")) return {};
    const std::optional<u32> offset = movieOffset(name);
    if (!offset) return {};
    EmbeddedMovie movie{os::openFile(name, os::FileMode::Read), *offset};
    if (movie.file == os::invalidFile()) return {};

    os::ZorFileSeek64(os::SeekFrom::Start, movie.file, movie.offset);
    movie.glint = GlintOpen(movie.file, GlintFromHandle);
    if (movie.glint) return movie;

    // The first try may have moved the file position.
    os::ZorFileSeek64(os::SeekFrom::Start, movie.file, movie.offset);
    const u32 flags = veskFlags | vesk::OpenFromHandle | vesk::OpenAtStartOffset;
    movie.vesk = vesk::VeskMovieOpen(movie.file, flags, {.startOffset = movie.offset});
    if (movie.vesk) return movie;

    // No movie is returned that would carry the handle to the caller, so it is closed here.
    os::closeFile(movie.file);
    return {};
}

}  // namespace zor
