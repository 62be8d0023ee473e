// When each sample of a track plays and where it lies in the file.
#pragma once

#include "core/bytes.h"
#include "formats/quicktime/table.h"

namespace zor::qt {

struct Extent {
    u64 offset;
    u64 bytes;
};

class SampleTable {
public:
    // Reads the atoms of a sample table. Sound gives its samples the size 1 whatever they take: unitBytes is
    // what that stands for. Missing or damaged tables give no samples. False when memory runs out.
    bool read(ByteSpan atoms, u32 unitBytes);

    // A table of one sample; false when memory runs out.
    bool holdOne(Extent extent, u32 duration);

    u32 count() const { return count_; }

    // The rest needs at least one sample. A time beyond the last sample gives that one.
    u32 sampleAt(u64 time) const;
    u64 timeOf(u32 sample) const;

    // The size of the samples below this one, which may be count().
    u64 bytesBefore(u32 sample) const;
    Extent extentOf(u32 sample) const;

    // With all samples taken as one run of bytes: from this position to the end of its chunk.
    Extent extentFrom(u64 position) const;

    // The last sample up to this one that is marked as needing no earlier one; else 0.
    u32 keySampleFor(u32 sample) const;

private:
    struct TimeRun {
        u64 start;
        u32 firstSample;
        u32 duration;  // of each sample
    };

    struct ChunkRun {
        u64 firstSample;
        u32 firstChunk;
        u32 samplesPerChunk;
    };

    template <class Entry>
    bool allocate(Table<Entry>& table, u32 count);

    bool readSizes(ByteSpan atom, u32 unitBytes);
    bool readTimes(ByteSpan atom);
    bool readChunkOffsets(ByteSpan atoms);
    bool readChunkRuns(ByteSpan atom);
    bool readKeySamples(ByteSpan atom);
    Extent restOfChunk(u32 sample, u64 position) const;

    bool outOfMemory_ = false;
    u32 count_ = 0;
    u32 uniformSize_ = 0;  // 0: the sizes are in sizeSums_
    Table<u64> sizeSums_;
    Table<TimeRun> timeRuns_;
    Table<ChunkRun> chunkRuns_;
    Table<u64> chunkOffsets_;
    Table<u32> keySamples_;
};

}  // namespace zor::qt
