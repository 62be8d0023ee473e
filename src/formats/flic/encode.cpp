/*
 * Packs a palette or a picture into the data of one chunk. encodePicture tries a delta against the
 * previous frame, then byte runs, and falls back to the raw pixels. Both tries write through an
 * Output whose capacity is one byte below the raw size, so an overflow shows that the form does
 * not pay. The returned data points into work or into the frame's pixels and has to be used before
 * these change.
 */
#include "formats/flic/encode.h"

#include <algorithm>

namespace zor::flic {
namespace {

constexpr u32 LongestPacket = 127;  // in bytes or words

// A chunk's data as it is put together. What outgrows the room is dropped and remembered.
class Output {
public:
    Output(u8* room, u32 capacity) : room_(room), capacity_(capacity) {}

    u32 size() const { return size_; }
    bool overflowed() const { return size_ > capacity_; }
    ByteSpan bytes() const { return {room_, size_}; }

    void put(const void* bytes, u32 count) {
        // What does not fit is counted as well, so an overflow lasts. bytes() is valid only
        // without one.
        size_ += count;
        if (!overflowed()) std::memcpy(room_ + size_ - count, bytes, count);
    }

    void byte(u8 value) { put(&value, 1); }
    void word(u16 value) { put(&value, 2); }

    // Fills in a count that was not known when its place was passed.
    template <class T>
    void patch(u32 position, T value) {
        if (!overflowed()) storeLe(room_ + position, value);
    }

private:
    u8* room_;
    u32 capacity_;
    u32 size_ = 0;
};

// A row beside its previous state, both seen as units of one or two bytes.
template <class Unit>
class RowChange {
public:
    RowChange(const Frame& frame, u32 y)
        : now_(frame.pixels + y * frame.width),
          before_(frame.previous + y * frame.width),
          length_(frame.width / sizeof(Unit)) {}

    u32 length() const { return length_; }
    const u8* at(u32 x) const { return now_ + x * sizeof(Unit); }
    Unit operator[](u32 x) const { return loadLe<Unit>(at(x)); }

    // Both are false for units that pass the row's end.
    bool unchanged(u32 x, u32 count) const {
        return x + count <= length_ &&
               std::memcmp(at(x), before_ + x * sizeof(Unit), count * sizeof(Unit)) == 0;
    }
    bool allEqual(u32 x, u32 count) const {
        // Compares the row with itself one unit further on: count units are equal when all count -
        // 1 neighbouring pairs are.
        return x + count <= length_ && std::memcmp(at(x), at(x + 1), (count - 1) * sizeof(Unit)) == 0;
    }

    // The position behind the last changed unit; 0 for an unchanged row.
    u32 changesEnd() const {
        u32 end = length_;
        while (end >= Stride && unchanged(end - Stride, Stride)) end -= Stride;
        while (end > 0 && unchanged(end - 1, 1)) end--;
        return end;
    }

    // The first changed unit from x on, but at most limit.
    u32 nextChange(u32 x, u32 limit) const {
        while (x + Stride <= limit && unchanged(x, Stride)) x += Stride;
        while (x < limit && unchanged(x, 1)) x++;
        return x;
    }

private:
    static constexpr u32 Stride = 8 / sizeof(Unit);

    const u8* now_;
    const u8* before_;
    u32 length_;
};

// Where the two delta chunks differ in their packets; end is RowChange::changesEnd().
struct WordPackets {
    using Unit = u16;
    using Row = RowChange<Unit>;
    static bool startsRun(const Row& row, u32 x, u32 end) { return x + 1 == end || row.allEqual(x, 2); }
    static bool endsLiteral(const Row& row, u32 x, u32 end) {
        // A packet for a run costs two bytes and a word, as much as two literal words, so three
        // equal words are the least that gains.
        return x == end || (x + 3 <= end && row.allEqual(x, 3));
    }
};

struct BytePackets {
    using Unit = u8;
    using Row = RowChange<Unit>;
    static bool startsRun(const Row& row, u32 x, u32) { return row.allEqual(x, 4); }
    static bool endsLiteral(const Row& row, u32 x, u32 end) {
        // When one to three unchanged bytes follow end, the literal runs on to the row's end and
        // rewrites them with the values they had.
        return x == row.length() || (x + 4 < end && row.allEqual(x, 4));
    }
};

// Writes the packet count, which is as wide as a unit, and the packets up to end.
template <class Packets>
void putDeltaRow(Output& out, const typename Packets::Row& row, u32 end) {
    using Unit = typename Packets::Unit;
    // The skip is written in bytes, so words reach 127 units, which is 254 bytes.
    constexpr u32 LongestSkip = 255 / sizeof(Unit);
    constexpr u32 WorthSkipping = 4 / sizeof(Unit);
    const u32 countPosition = out.size();
    Unit packets = 0;
    out.put(&packets, sizeof packets);
    for (u32 x = 0; x < end; packets++) {
        // With 300 unchanged bytes before a change, the first packet skips 255 and rewrites one
        // unchanged byte, and the second skips the other 44.
        const u32 start = row.nextChange(x, x + LongestSkip);
        out.byte(u8((start - x) * sizeof(Unit)));
        const bool run = Packets::startsRun(row, start, end);
        for (x = start + 1; x - start < LongestPacket && !row.unchanged(x, WorthSkipping); x++) {
            // For a run the end is tested before row[x] is read, as x may be the row's length.
            if (run ? x == end || row[x] != row[start] : Packets::endsLiteral(row, x, end)) break;
        }
        // Negative for a run, as applyDeltaPackets reads it.
        out.byte(u8(run ? start - x : x - start));
        out.put(row.at(start), (run ? 1 : x - start) * sizeof(Unit));
    }
    out.patch(countPosition, packets);
}

void putWordDelta(Output& out, const Frame& frame) {
    u16 records = 0;
    out.word(records);
    for (u32 y = 0, nextRow = 0; y < frame.height && !out.overflowed(); y++) {
        const WordPackets::Row row(frame, y);
        const u32 end = row.changesEnd();
        if (end == 0) continue;
        // Skipped rows go out as a negative word: with nextRow 3 and y 5 it is -2, or 0xFFFE.
        // Skips are not counted in records, nor does decodeWordDelta count them.
        if (y != nextRow) out.word(u16(nextRow - y));
        putDeltaRow<WordPackets>(out, row, end);
        nextRow = y + 1;
        records++;
    }
    out.patch(0, records);
}

void putByteDelta(Output& out, const Frame& frame) {
    // The two scans below have no bound of their own. At least one pixel must differ, which
    // encodePicture checks first.
    u32 top = 0;
    u32 bottom = frame.height;
    while (BytePackets::Row(frame, top).changesEnd() == 0) top++;
    while (BytePackets::Row(frame, bottom - 1).changesEnd() == 0) bottom--;
    out.word(u16(top));
    out.word(u16(bottom - top));
    for (u32 y = top; y < bottom && !out.overflowed(); y++) {
        const BytePackets::Row row(frame, y);
        // An unchanged row between top and bottom still needs its packet count, a 0.
        putDeltaRow<BytePackets>(out, row, row.changesEnd());
    }
}

void putByteRunRow(Output& out, const u8* row, u32 width) {
    const auto startsRun = [&](u32 x) { return x + 1 < width && row[x] == row[x + 1]; };
    out.byte(0);  // the packet count, which no reader uses
    for (u32 x = 0; x < width;) {
        const u32 start = x++;
        const u32 limit = std::min(start + LongestPacket, width);
        const bool run = startsRun(start);
        while (x < limit && (run ? row[x] == row[start] : !startsRun(x))) x++;
        // A positive count is a run here, unlike in the deltas. The row 5 5 7 becomes, after the
        // leading 0, 02 05 FF 07.
        out.byte(u8(run ? x - start : start - x));
        out.put(row + start, run ? 1 : x - start);
    }
}

void putByteRun(Output& out, const Frame& frame) {
    for (u32 y = 0; y < frame.height && !out.overflowed(); y++) {
        putByteRunRow(out, frame.pixels + y * frame.width, frame.width);
    }
}

}  // namespace

Chunk encodePalette(const RgbPalette& palette, const RgbPalette* previous, u8 (&work)[LargestPaletteChunk]) {
    const auto changed = [&](u32 entry) {
        return !previous ||
               std::memcmp(&palette.colors[entry], &previous->colors[entry], sizeof(RgbColor)) != 0;
    };
    // Without a previous palette one packet holds all entries: 2 + 2 + 256 * 3 = 772 bytes. More
    // packets do not need more room, since each further one costs two bytes but needs an unchanged
    // entry before it, which saves three.
    Output out(work, sizeof work);
    u16 packets = 0;
    out.word(packets);
    for (u32 entry = 0, done = 0; entry < 256; entry++) {
        if (!changed(entry)) continue;
        const u32 first = entry;
        while (entry < 256 && changed(entry)) entry++;
        // Counted from the end of the packet before, where decodePalette stands at that point.
        out.byte(u8(first - done));
        // A full 256 entries wrap to 0, which decodePalette reads as 256.
        out.byte(u8(entry - first));
        out.put(&palette.colors[first], (entry - first) * sizeof(RgbColor));
        done = entry;
        packets++;
    }
    out.patch(0, packets);
    return {ChunkType::Palette256, out.bytes()};
}

Chunk encodePicture(const Frame& frame, u8* work) {
    const u32 rawSize = frame.width * frame.height;
    if (frame.previous) {
        // Equal pictures give an empty chunk.
        if (std::memcmp(frame.pixels, frame.previous, rawSize) == 0) return {};
        const bool bytewise = isFliSize(frame.width, frame.height);
        Output delta(work, rawSize - 1);
        (bytewise ? putByteDelta : putWordDelta)(delta, frame);
        if (!delta.overflowed())
            return {bytewise ? ChunkType::ByteDelta : ChunkType::WordDelta, delta.bytes()};
    }
    // The delta that overflowed is given up, so its room can be used again.
    Output runs(work, rawSize - 1);
    putByteRun(runs, frame);
    if (!runs.overflowed()) return {ChunkType::ByteRun, runs.bytes()};
    return {ChunkType::Raw, {frame.pixels, rawSize}};
}

}  // namespace zor::flic
