// A movie is its header, the frames' sizes, their types, the tree block and then the frames.
#include <algorithm>
#include <charconv>

#include "core/paths.h"
#include "core/text.h"
#include "glint/allocation.h"
#include "glint/movie.h"
#include "os/once.h"
#include "os/settings.h"

namespace zor {
namespace {

using namespace glint;

// The header is read straight into the struct, so its layout must be the file's.
static_assert(sizeof(GlintHeader) == 104);

constexpr u32 LargestPreload = 10241;
constexpr const char* NotAMovie = "Wasn't a Glint file";

bool tracing() {
    static os::Once once;
    static bool on;
    // Read once, at the first trace. Only the low byte counts, so 257 also turns tracing on.
    once.run([] { on = u8(os::profileNumber("Glint", "Debug", 0)) == 1; });
    return on;
}

void trace(const char* text, const char* detail = "") {
    if (!tracing()) return;
    char line[NameSize + 32];
    // The precision caps detail at NameSize characters, which leaves 32 for the text, the line end
    // and the terminator.
    formatText(line, "%s%.*s\r\n", text, int(NameSize), detail);
    os::debugOutput(line);
}

void traceAddress(const char* text, const void* address) {
    // to_chars writes no terminator. A 64-bit address has at most 20 digits, so a zero remains
    // behind them.
    char digits[24] = {};
    std::to_chars(std::begin(digits), std::end(digits), reinterpret_cast<uintptr_t>(address));
    trace(text, digits);
}

bool fail(const char* reason) {
    trace(reason);
    return false;
}

// Checks what the header says by itself, and turns its height into the picture's.
bool readHeader(Movie& movie) {
    GlintHeader& header = movie.header;
    if (!movie.input.readExactly(&header, sizeof header)) return fail(NotAMovie);
    // The checked type carries an overflow along to the valid() test below, which stands before
    // any use of the sizes.
    const CheckedSize height = CheckedSize(header.height) * (lineModeOf(header) != 0 ? 2 : 1);
    const CheckedSize pixels = height * header.width;
    CheckedSize treeBytes = 0;
    for (const u32 size : header.treeSize) treeBytes = treeBytes + size;
    if ((header.signature != fourCc("GLN2") && header.signature != fourCc("GLN4")) || header.frames == 0 ||
        !pixels.valid() || pixels.value() == 0 || !treeBytes.valid()) {
        return fail(NotAMovie);
    }
    header.height = height.value();
    // A speed of 67 gives 6700 and one of -6671 gives 6671. Negating as unsigned is defined even
    // for the smallest i32.
    movie.frameTime = header.speed >= 0 ? u32(header.speed) * 100 : 0 - u32(header.speed);
    return true;
}

bool readTables(Movie& movie, u32 entries) {
    // Each entry has a four-byte size and a one-byte type. All sizes come first, which keeps them
    // aligned: 10 entries take 50 bytes, with the types from byte 40.
    const CheckedSize bytes = CheckedSize(entries) * 5;
    movie.tables = allocateArray<u8>(bytes, BufferTag);
    if (!movie.tables) return fail("Couldn't allocate track table");
    movie.frameSizes = {reinterpret_cast<const u32*>(movie.tables.get()), entries};
    movie.frameTypes = {movie.tables.get() + movie.frameSizes.size_bytes(), entries};
    return movie.input.readExactly(movie.tables.get(), bytes.value());
}

bool readTrees(Movie& movie) {
    const u32 bytes = movie.header.treeBlockSize;
    // Asks for at least one byte, so that null can only mean a failed allocation, even with an
    // empty tree block.
    const Owned<u8[]> block = allocateArray<u8>(std::max(bytes, 1u), BufferTag);
    if (!block) return fail("Couldn't allocate input buffer");
    if (!movie.input.readExactly(block.get(), bytes)) return false;
    movie.workspace = GlintUnpackTrees({block.get(), bytes}, movie.header.treeSize);
    return movie.workspace != nullptr;
}

// A file may end before its frames do: it then plays up to there.
bool prepareFrames(Movie& movie, u64 fileSize) {
    u64 sum = 0;
    // Adds the size words with their flag bits, so the sum is never below the bytes that the
    // frames take up in the buffer.
    for (const u32 size : movie.frameSizes) sum += size;
    const u32 largest = bytesOf(std::ranges::max(movie.frameSizes));
    movie.preloaded = sum <= LargestPreload;
    if (!movie.preloaded) {
        // Keeps every frame's file position within 32 bits, as GlintSeekFrame computes it, and
        // refuses a frame larger than the file before memory is asked for it.
        if (movie.frame0Offset + sum > UINT32_MAX || largest > fileSize) return fail(NotAMovie);
        if (!movie.input.addRing()) return false;
    }
    // A streamed movie needs room for its largest frame only, as each read overwrites the one
    // before.
    movie.ioBuffer = allocateArray<u8>(std::max(movie.preloaded ? u32(sum) : largest, 1u), BufferTag);
    if (!movie.ioBuffer) return fail("Couldn't allocate I/O buffer");
    if (movie.preloaded) {
        movie.input.read(movie.ioBuffer.get(), u32(sum));
        // All frames are in memory now, so the file need not stay open while the movie plays.
        movie.input.release();
    }
    return true;
}

bool readMovie(Movie& movie, u64 start, u64 fileSize) {
    if (!readHeader(movie)) return false;
    const u64 entries = u64{movie.header.frames} + (movie.header.flags & RingFrame);
    // Computed in 64 bits, so that no header value can wrap it. From start 0, 100 frames with a
    // ring and 1000 tree bytes give 104 + 505 + 1000 = 1609. The test below also bounds the table
    // and tree allocations by the file's size.
    const u64 frame0Offset = start + sizeof(GlintHeader) + 5 * entries + movie.header.treeBlockSize;
    if (frame0Offset > std::min<u64>(fileSize, UINT32_MAX)) return fail(NotAMovie);
    movie.frame0Offset = u32(frame0Offset);
    // The order is that of the file: each step reads on from where the last one stopped.
    if (!readTables(movie, u32(entries)) || !readTrees(movie) || !prepareFrames(movie, fileSize))
        return false;
    // Its seek also brings a new ring into step with the file, which was read without one so far.
    GlintSeekFrame(movie, 0);
    return true;
}

}  // namespace

GlintInstance* GlintOpen(const void* source, u32 openFlags) {
    if (!source) return nullptr;
    const bool byHandle = openFlags & GlintFromHandle;
    os::FileHandle file = const_cast<void*>(source);
    if (byHandle) {
        traceAddress("GlintOpen - file handle: ", file);
    } else {
        trace("GlintOpen - file: ", static_cast<const char*>(source));
        file = os::openFile(static_cast<const char*>(source), os::FileMode::Read);
    }
    if (file == os::invalidFile()) {
        trace("Couldn't open the Glint file");
        return nullptr;
    }

    // From here on the record owns a file opened by name, and each early return closes it by
    // destroying the record. Only when the record itself is missing must the file be closed by
    // hand.
    Owned<Movie> movie = allocateRecord<Movie>(RecordTag, file, !byHandle);
    if (!movie) {
        if (!byHandle) os::closeFile(file);
        trace("Couldn't allocate Glint structure");
        return nullptr;
    }
    // A movie may lie inside a larger file, so its offsets count from where the caller's handle
    // stands.
    const u32 start = byHandle ? u32(os::ZorFileSeek64(os::SeekFrom::Current, file, 0)) : 0;
    if (!readMovie(*movie, start, os::fileSize(file))) return nullptr;
    traceAddress("GlintOpen returned: ", movie.get());
    return movie.release();
}

void GlintClose(GlintInstance* instance) {
    // Takes the instance over and destroys it on return, after the trace.
    const Owned<Movie> closed(recordOf<Movie>(instance));
    if (closed) traceAddress("GlintClose: ", instance);
}

}  // namespace zor
