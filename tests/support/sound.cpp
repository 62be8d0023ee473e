/*
 * Builds sound files in memory from samples or ready chunks, and turns samples into bytes and
 * back. The size fields are computed from the data passed in, so each header agrees with the bytes
 * appended after it.
 */
#include "support/sound.h"

namespace test {

Bytes bytesOf(const Samples& samples) {
    Bytes bytes;
    for (const int16_t sample : samples) put16(bytes, uint16_t(sample));
    return bytes;
}

Samples samplesOf(const Bytes& bytes) {
    Samples samples(bytes.size() / 2);
    // Low byte first. A last odd byte is dropped: 5 bytes make 2 samples.
    for (size_t i = 0; i < samples.size(); i++) samples[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

Bytes wavFile(SoundFormat format, const Bytes& pcm) {
    const uint32_t frameBytes = format.channels * format.bits / 8;
    Bytes file;
    putText(file, "RIFF");
    // This size leaves out the first 8 bytes, itself included: 44 of header less 8 is 36.
    put32(file, uint32_t(36 + pcm.size()));
    putText(file, "WAVEfmt ");
    put32(file, 16);
    put16(file, 1);
    put16(file, format.channels);
    put32(file, format.rate);
    put32(file, format.rate * frameBytes);
    put16(file, frameBytes);
    put16(file, format.bits);
    putText(file, "data");
    put32(file, uint32_t(pcm.size()));
    file.insert(file.end(), pcm.begin(), pcm.end());
    return file;
}

Bytes glintSoundMovie(SoundFormat format, uint32_t coding, uint32_t track, uint32_t frameMs,
                      const std::vector<Bytes>& chunks) {
    const uint32_t word = format.rate | uint32_t{format.channels == 2} << 28 |
                          uint32_t{format.bits == 16} << 29 | 1 << 30 | coding;
    Bytes file;
    putText(file, "GLN2");
    for (const uint32_t value : {4u, 4u, uint32_t(chunks.size()), frameMs}) put32(file, value);
    // The text and four numbers take 20 bytes, so this fills bytes 20 to 51 with zeros.
    file.resize(52);
    for (const uint32_t treeBytes : {4, 12, 12, 12, 12}) put32(file, treeBytes);
    for (uint32_t i = 1; i <= 7; i++) put32(file, i == track ? word : 0);
    put32(file, 0);
    for (const Bytes& chunk : chunks) put32(file, uint32_t(chunk.size()));
    // A frame's flag byte has the bit of its track: track 1 gives 2, track 7 gives 128.
    for (const Bytes& chunk : chunks) file.push_back(uint8_t(chunk.empty() ? 0 : 1 << track));
    put32(file, 0);  // four empty trees
    for (const Bytes& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

}  // namespace test
