/*
 * Condenses the atoms of a sample table into runs and running sums, and answers lookups by time,
 * sample number and byte position from them. The order of reading matters: the sizes set count_,
 * which limits the time runs, and the chunk offsets must be there before the chunk runs, which may
 * lower count_ again. A lookup finds the run that covers its value with lastUpTo and computes the
 * rest.
 */
#include "formats/quicktime/sample_table.h"

#include "formats/quicktime/atoms.h"

namespace zor::qt {

bool SampleTable::read(ByteSpan atoms, u32 unitBytes) {
    if (readSizes(findAtom(atoms, "stsz"), unitBytes) && readTimes(findAtom(atoms, "stts")) &&
        readChunkOffsets(atoms) && readChunkRuns(findAtom(atoms, "stsc")) &&
        readKeySamples(findAtom(atoms, "stss"))) {
        return true;
    }
    // Whatever was read before the failure stays, but a count of 0 tells callers to use no lookup.
    count_ = 0;
    return !outOfMemory_;
}

template <class Entry>
bool SampleTable::allocate(Table<Entry>& table, u32 count) {
    // An empty table gives false as well, and this flag lets read tell that from a lack of memory.
    // Each call overwrites it, so reading must stop at the first failure.
    outOfMemory_ = count != 0 && !table.allocate(count);
    return table.size() != 0;
}

bool SampleTable::holdOne(Extent extent, u32 duration) {
    if (!timeRuns_.allocate(1) || !chunkRuns_.allocate(1) || !chunkOffsets_.allocate(1)) return false;
    count_ = 1;
    uniformSize_ = u32(extent.bytes);
    timeRuns_[0].duration = duration;
    chunkRuns_[0].samplesPerChunk = 1;
    chunkOffsets_[0] = extent.offset;
    return true;
}

bool SampleTable::readSizes(ByteSpan atom, u32 unitBytes) {
    VersionedReader reader(atom);
    uniformSize_ = reader.be32();
    if (uniformSize_ == 1) uniformSize_ = unitBytes;
    count_ = uniformSize_ ? reader.be32() : reader.count(4);
    if (count_ == 0) return false;
    if (uniformSize_) return true;

    // Entry i holds the bytes before sample i and the extra last one the total. Sizes 100, 50 and
    // 70 give 0, 100, 150 and 220.
    if (!allocate(sizeSums_, count_ + 1)) return false;
    for (u32 i = 0; i < count_; i++) sizeSums_[i + 1] = sizeSums_[i] + reader.be32();
    return true;
}

bool SampleTable::readTimes(ByteSpan atom) {
    VersionedReader reader(atom);
    if (!allocate(timeRuns_, reader.count(8))) return false;
    u64 time = 0;
    u32 sample = 0;
    for (TimeRun& run : timeRuns_) {
        // A run that claims more samples than are left is cut, so sample never passes count_ and
        // the subtraction cannot wrap.
        const u32 samples = std::min(reader.be32(), count_ - sample);
        run = {time, sample, reader.be32()};
        time += u64{samples} * run.duration;
        sample += samples;
    }
    return true;
}

bool SampleTable::readChunkOffsets(ByteSpan atoms) {
    const ByteSpan wide = findAtom(atoms, "co64");
    VersionedReader reader(wide.empty() ? findAtom(atoms, "stco") : wide);
    if (!allocate(chunkOffsets_, reader.count(wide.empty() ? 4 : 8))) return false;
    for (u64& offset : chunkOffsets_) offset = wide.empty() ? reader.be32() : reader.be64();
    return true;
}

bool SampleTable::readChunkRuns(ByteSpan atom) {
    VersionedReader reader(atom);
    if (!allocate(chunkRuns_, reader.count(12))) return false;
    ChunkRun previous{};
    const auto samplesBefore = [&](u32 chunk) {
        return previous.firstSample + u64{chunk - previous.firstChunk} * previous.samplesPerChunk;
    };
    for (ChunkRun& run : chunkRuns_) {
        // Chunks are numbered from 1 in the file. A stored 0 wraps to the largest number and is
        // capped like any other beyond the last chunk.
        const u32 firstChunk = std::min(reader.be32() - 1, chunkOffsets_.size());
        // Runs must not go backwards, or the subtraction in samplesBefore would wrap.
        if (firstChunk < previous.firstChunk) return false;
        previous = run = {samplesBefore(firstChunk), firstChunk, reader.be32()};
        reader.skip(4);  // which description
    }
    // Samples that no chunk holds do not count, so every other one can be found.
    count_ = u32(std::min<u64>(count_, samplesBefore(chunkOffsets_.size())));
    return count_ != 0;
}

bool SampleTable::readKeySamples(ByteSpan atom) {
    VersionedReader reader(atom);
    const u32 marked = reader.count(4);
    if (marked == 0) return true;
    if (!allocate(keySamples_, marked + 1)) return false;
    // Entry 0 stays 0, for samples before the first marked one, and the maximum keeps the table
    // ascending for lastUpTo.
    for (u32 i = 0; i < marked; i++) keySamples_[i + 1] = std::max(keySamples_[i], reader.be32() - 1);
    return true;
}

u32 SampleTable::sampleAt(u64 time) const {
    const TimeRun& run = timeRuns_.lastUpTo(time, &TimeRun::start);
    // In a run from time 1000 with first sample 10 and duration 100, time 1250 is 2 steps in and
    // gives sample 12. A duration of 0 cannot be divided by and leads to the last sample.
    const u64 steps = run.duration ? (time - run.start) / run.duration : count_;
    return u32(std::min<u64>(run.firstSample + std::min<u64>(steps, count_), count_ - 1));
}

u64 SampleTable::timeOf(u32 sample) const {
    const TimeRun& run = timeRuns_.lastUpTo(sample, &TimeRun::firstSample);
    return run.start + u64{sample - run.firstSample} * run.duration;
}

u64 SampleTable::bytesBefore(u32 sample) const {
    return uniformSize_ ? u64{sample} * uniformSize_ : sizeSums_[sample];
}

Extent SampleTable::restOfChunk(u32 sample, u64 position) const {
    // A run without samples has the same firstSample as the one after it, and the later one is
    // found, so samplesPerChunk is not 0 for a sample below count_.
    const ChunkRun& run = chunkRuns_.lastUpTo(sample, &ChunkRun::firstSample);
    const u32 inRun = sample - u32(run.firstSample);
    // If a run begins at chunk 3 with sample 30 and has 5 samples a chunk, sample 37 is 7 into the
    // run. Its chunk is then 4, which holds samples 35 to 39.
    const u32 first = sample - inRun % run.samplesPerChunk;
    const u32 limit = first + std::min(run.samplesPerChunk, count_ - first);
    const u64 chunkOffset = chunkOffsets_[run.firstChunk + inRun / run.samplesPerChunk];
    return {chunkOffset + (position - bytesBefore(first)), bytesBefore(limit) - position};
}

Extent SampleTable::extentOf(u32 sample) const {
    const u64 position = bytesBefore(sample);
    return {restOfChunk(sample, position).offset, bytesBefore(sample + 1) - position};
}

Extent SampleTable::extentFrom(u64 position) const {
    // The empty extent is how a reader notices the end of the data.
    if (position >= bytesBefore(count_)) return {};
    const u64 sample =
        uniformSize_ ? position / uniformSize_ : u64(&sizeSums_.lastUpTo(position) - &sizeSums_[0]);
    return restOfChunk(u32(sample), position);
}

u32 SampleTable::keySampleFor(u32 sample) const {
    return keySamples_.size() ? keySamples_.lastUpTo(sample) : 0;
}

}  // namespace zor::qt
