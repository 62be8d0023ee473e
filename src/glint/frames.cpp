// The frame cycle. A frame is a palette chunk, a sound chunk for each track, and video; its type byte tells
// which of the chunks are there.
#include <algorithm>

#include "core/palette.h"
#include "glint/movie.h"

namespace zor::glint {
namespace {

constexpr u32 HasPalette = 1;
constexpr u32 HasFirstTrack = 2;

// Walks the 256 entries with one command at a time. 0x85 keeps 6 entries; 0x43 and then 10 copies
// old colours 10 to 13; a byte below 0x40 is itself the first component of a new colour.
void applyPaletteCommands(ByteReader commands, RgbPalette& palette) {
    constexpr u8 Keep = 0x80;
    constexpr u8 Copy = 0x40;
    // Copies read from this snapshot, so they get the old colours even where entries were already
    // replaced.
    const RgbPalette previous = palette;
    for (u32 entry = 0; entry < 256 && commands.remaining() != 0;) {
        const u8 command = commands.byte();
        if (command & Keep) {
            entry += command - Keep + 1;
        } else if (command & Copy) {
            const u32 count = command - Copy + 1;
            const u32 source = commands.byte();
            // Both the source and the target range must end within the 256 colours. A copy that
            // would not is left out, but its entries are still passed.
            if (!commands.overrun() && std::max(source, entry) + count <= 256) {
                std::copy_n(previous.colors + source, count, palette.colors + entry);
            }
            entry += count;
        } else {
            // Braces evaluate from left to right, so the two bytes are read in file order;
            // function arguments would not promise that.
            const RgbColor color{command, commands.byte(), commands.byte()};
            if (!commands.overrun()) palette.colors[entry++] = widenSixBits(color);
        }
    }
}

// A chunk that leaves the frame is dropped, and with it what would have followed.
void GlintParseFrame(Movie& movie, ByteSpan bytes) {
    const u32 type = movie.frameTypes[movie.frameIndex];
    ByteReader frame(bytes);
    movie.paletteChanged = 0;
    if (type & HasPalette) {
        // Peeks through a copy of the reader, because the length counts its own byte: 5 means 20
        // bytes, with the length byte among them. The chunk skips that byte afterwards.
        const u32 length = ByteReader(frame).byte() * 4;
        ByteReader chunk(frame.take(length));
        chunk.skip(1);
        if (!chunk.overrun()) {
            applyPaletteCommands(chunk, movie.palette);
            // A palette that GlintDecodeFrame last marked as delivered for this same frame is not
            // reported again.
            movie.paletteChanged = movie.paletteShownIndex != i32(movie.frameIndex);
        }
    }
    for (u32 track = 0; track < GlintTrackCount; track++) {
        movie.audioChunk[track] = {};
        // The shift binds first: track 0 tests bit value 2 and track 6 tests 128.
        if (!(type & HasFirstTrack << track)) continue;
        const ByteSpan start = frame.rest();
        // The size word counts itself, as the skip starts in front of it. With fewer than 4 bytes
        // left, skipping 4 overruns on purpose.
        frame.skip(start.size() >= 4 ? loadLe<u32>(start.data()) : 4);
        if (!frame.overrun()) movie.audioChunk[track] = start;
    }
    movie.videoData = frame.rest();
    movie.videoLost = frame.overrun();
}

// The file stands at the frame.
ByteSpan GlintReadFrame(Movie& movie) {
    movie.frameBytes = bytesOf(movie.frameSizes[movie.frameIndex]);
    if (movie.preloaded) return {movie.ioBuffer.get() + movie.frameOffset, movie.frameBytes};
    const u32 delivered = movie.input.read(movie.ioBuffer.get(), movie.frameBytes);
    if (delivered < movie.frameBytes) movie.readError = 1;
    return {movie.ioBuffer.get(), delivered};
}

}  // namespace

void GlintSeekFrame(Movie& movie, u32 index) {
    // The first frame's commands may keep entries, so they must start from the same palette on
    // each loop and rewind.
    if (index == 0) movie.palette = {};
    movie.frameIndex = index;
    movie.frameOffset = 0;
    // Sums the sizes without their flag bits: words 1001 and 503 put frame 2 at offset 1500.
    for (const u32 size : movie.frameSizes.first(index)) movie.frameOffset += bytesOf(size);
    if (!movie.preloaded) movie.input.seek(movie.frame0Offset + movie.frameOffset);
    GlintParseFrame(movie, GlintReadFrame(movie));
}

}  // namespace zor::glint

namespace zor {

using namespace glint;

void GlintSetBuffer(GlintInstance* instance, u32 pitch, u8* buffer) {
    const GlintHeader& header = instance->header;
    // In a line mode each stored row takes two buffer lines: a height of 480 gives 60 block rows,
    // and a pitch of 640 a row step of 1280. Only Doubled sets a copy step.
    const u32 lineMode = lineModeOf(header);
    const u32 linesPerRow = lineMode != 0 ? 2 : 1;
    recordOf<Movie>(instance)->output = {
        .buffer = buffer,
        .blocksAcross = header.width / 4,
        .blockRows = header.height / linesPerRow / 4,
        .rowStep = pitch * linesPerRow,
        .copyStep = lineMode == Doubled ? pitch : 0,
        .fullModes = header.signature == fourCc("GLN4"),
    };
}

void GlintDecodeFrame(GlintInstance* instance) {
    if (!instance || instance->readError) return;
    auto& movie = *recordOf<Movie>(instance);
    // Done even without a buffer or with the video lost, as the palette does not depend on either.
    if (movie.paletteChanged) movie.paletteShownIndex = i32(movie.frameIndex);
    if (movie.output.buffer && !movie.videoLost)
        GlintDecodeVideo(movie.videoData, *movie.workspace, movie.output);
}

void GlintAdvanceFrame(GlintInstance* instance) {
    if (!instance) return;
    auto& movie = *recordOf<Movie>(instance);
    movie.frameIndex++;
    if (movie.readError) return;
    // The ring frame stands in for frame 0.
    if (movie.frameIndex == movie.frameSizes.size()) {
        return GlintSeekFrame(movie, movie.header.flags & RingFrame ? 1 : 0);
    }
    // Must come before GlintReadFrame, which replaces frameBytes with the next frame's size.
    movie.frameOffset += movie.frameBytes;
    GlintParseFrame(movie, GlintReadFrame(movie));
}

void GlintRewind(GlintInstance* instance) {
    if (!instance->readError && instance->frameIndex != 0) GlintSeekFrame(*recordOf<Movie>(instance), 0);
}

}  // namespace zor
