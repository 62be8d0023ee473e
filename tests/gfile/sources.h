// Small sources whose every pixel is known.
#pragma once

#include "support/files.h"
#include "support/host.h"
#include "support/pictures.h"

namespace test {

using Numbers = std::vector<uint32_t>;

class RawMovie {
public:
    RawMovie(uint32_t frames, uint32_t width, uint32_t height, int32_t speed = -40)
        : pixels_(width * height) {
        putText(bytes, "RAWV");
        for (const uint32_t value : {frames, width, height, uint32_t(speed)}) put32(bytes, value);
    }

    // Entry i is base + i, as 0xRRGGBB.
    RawMovie& palette(uint32_t base = 0) {
        put32(bytes, 0);
        for (uint32_t color = base; color < base + 256; color++) {
            bytes.insert(bytes.end(), {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)});
        }
        return *this;
    }

    RawMovie& frame(uint8_t index) {
        put32(bytes, 1);
        bytes.insert(bytes.end(), pixels_, index);
        return *this;
    }

    void write(const std::string& name) const { writeFile(name, bytes); }

    Bytes bytes;

private:
    size_t pixels_;
};

// Every pixel of frame n, counted from 1, has the value base + n.
inline void writeCounting(const std::string& name, uint32_t frames, uint32_t base = 0, int32_t speed = -40,
                          uint32_t width = 4, uint32_t height = 2) {
    RawMovie movie(frames, width, height, speed);
    movie.palette(base);
    for (uint32_t n = 1; n <= frames; n++) movie.frame(uint8_t(n));
    movie.write(name);
}

// The first pixel of each frame up to the end.
inline Numbers numbersOf(PictureInput& input) {
    Numbers numbers;
    for (const Pixels& frame : input.rest()) numbers.push_back(frame[0]);
    return numbers;
}

inline Numbers numbersOf(const std::string& name, const PictureSettings& settings = {}) {
    PictureInput input(name, settings);
    return numbersOf(input);
}

// With alpha.
inline void writeTga(const std::string& name, uint32_t width, const Pixels& pixels) {
    Bytes bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(bytes, width);
    put16(bytes, uint32_t(pixels.size() / width));
    bytes.insert(bytes.end(), {32, 0x28});
    for (const uint32_t pixel : pixels) put32(bytes, pixel);
    writeFile(name, bytes);
}

// Silence, at 8000 bytes a second.
inline void writeWave(const std::string& name, uint32_t sampleBytes) {
    Bytes bytes;
    putText(bytes, "RIFF");
    put32(bytes, 36 + sampleBytes);
    putText(bytes, "WAVEfmt ");
    for (const uint32_t word : {16, 0x10001, 8000, 8000, 0x80001}) put32(bytes, word);
    putText(bytes, "data");
    put32(bytes, sampleBytes);
    bytes.insert(bytes.end(), sampleBytes, 128);
    writeFile(name, bytes);
}

// One row of two pixels 0x44112233, and a depth channel that makes three panels of it.
inline void writeRla(const std::string& name) {
    Bytes bytes(744);
    const std::pair<size_t, uint16_t> fields[] = {
        {10, 1}, {20, 3}, {22, 1}, {26, 0xFFFE}, {400, '(' << 8 | 'Z'}, {658, 8}, {662, 8}, {742, 744}};
    for (const auto& [offset, value] : fields) {
        bytes[offset] = uint8_t(value >> 8);
        bytes[offset + 1] = uint8_t(value);
    }
    for (const uint8_t plane : {0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0})
        bytes.insert(bytes.end(), {0, 2, 1, plane});
    writeFile(name, bytes);
}

inline void copyVector(const std::string& vector, const std::string& name) {
    writeFile(name, readFile(vectorPath(vector)));
}

// One source of each kind that needs no service of the system, in the current directory.
inline std::vector<std::string> writeEveryKind() {
    copyVector("convert-cartoon.flc", "a.flc");
    copyVector("glint-palette.gln", "b.gln");
    copyVector("vesk1-inter.vsk", "c.vsk");
    copyVector("vesk2-int-alpha.vsk", "d.vsk");
    copyVector("convert-movie.raw", "e.raw");
    copyVector("convert-sprite.tga", "f.tga");
    copyVector("convert-shot8.bmp", "g1.bmp");
    copyVector("convert-shot9.bmp", "g2.bmp");
    writeRla("h.rla");
    writeWave("i.wav", 1600);
    writeText("j.lst", "g?.bmp*1-2 /L2\ne.raw /S3 /E4 /L2\nf.tga\n");
    return {"a.flc", "b.gln", "c.vsk", "d.vsk", "e.raw", "f.tga", "g?.bmp*2-1", "h.rla", "i.wav", "j.lst"};
}

}  // namespace test
