#include "support/sound.h"

namespace test {

Bytes bytesOf(const Samples& samples) {
    Bytes bytes;
    for (const int16_t sample : samples) put16(bytes, uint16_t(sample));
    return bytes;
}

Samples samplesOf(const Bytes& bytes) {
    Samples samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); i++) samples[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

Bytes wavFile(SoundFormat format, const Bytes& pcm) {
    const uint32_t frameBytes = format.channels * format.bits / 8;
    Bytes file;
    putText(file, "RIFF");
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

}  // namespace test
