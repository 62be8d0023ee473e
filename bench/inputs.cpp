/*
 * Makes the benchmark's input files in the current directory, laid down field by field. Each maker
 * gathers its header fields and payload, sends them through a Writer in file order and returns the
 * name that finish hands back once the flush has succeeded. The WAV, repeated and raw files take
 * their words straight from memory, while the QuickTime maker nests big-endian strings from the
 * inside out, because an atom begins with the size of its finished body. readFile loads a whole
 * file and throws if it cannot be opened.
 */
#include "inputs.h"

#include <zorutil/zorutil.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>

namespace {

class Writer {
public:
    explicit Writer(const std::string& name) : name_(name), out_(name, std::ios::binary) {}

    Writer& bytes(std::span<const uint8_t> data) { return raw(data.data(), data.size()); }
    Writer& text(const std::string& characters) { return raw(characters.data(), characters.size()); }
    Writer& words(const std::vector<uint32_t>& values) { return raw(values.data(), 4 * values.size()); }

    // Stream errors stick, so a failed open or a failed write anywhere in the chain shows here. A
    // chain that does not end in this call would lose the error.
    std::string finish() {
        if (!out_.flush()) throw std::runtime_error("cannot write " + name_);
        return name_;
    }

private:
    Writer& raw(const void* data, size_t size) {
        out_.write(static_cast<const char*>(data), std::streamsize(size));
        return *this;
    }

    std::string name_;
    std::ofstream out_;
};

std::string bigEndian(std::initializer_list<uint32_t> words) {
    std::string bytes;
    for (const uint32_t word : words) {
        for (const int shift : {24, 16, 8, 0}) bytes += char(word >> shift);
    }
    return bytes;
}

std::string zeros(size_t count) {
    return std::string(count, '\0');
}

// The size counts itself and the kind as well: a body of 12 bytes gives 20. kind must be four
// characters long, which is why "raw " carries a space.
std::string atom(const char* kind, const std::string& body) {
    return bigEndian({uint32_t(8 + body.size())}) + kind + body;
}

}  // namespace

Bytes readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + name);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string writeWav(const std::string& source) {
    SFile* sound = SFileOpen(source.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    if (!sound) throw std::runtime_error("cannot open " + source);
    Bytes pcm(sound->total);
    const uint32_t size = SFileGet(sound, pcm.data(), pcm.size());
    Writer wav("music.wav");
    // The RIFF size leaves out the first 8 of the 44 header bytes, hence 36. Both sizes use what
    // SFileGet returned rather than total, so a shorter read still gives a header that agrees with
    // its data.
    wav.text("RIFF").words({36 + size}).text("WAVEfmt ");
    wav.words({16, 1 | sound->outChannels << 16, sound->outRate, sound->outRate * sound->outFrameBytes,
               sound->outFrameBytes | sound->outBits << 16});
    SFileClose(sound);
    return wav.text("data").words({size}).bytes({pcm.data(), size}).finish();
}

std::string writeRepeatedMovie(const std::string& source, uint32_t times) {
    enum { SizeField = 1, FrameCount = 2, TableEntries = 4, HeaderWords = 11 };
    const Bytes movie = readFile(source);
    std::vector<uint32_t> words(movie.size() / 4);
    std::memcpy(words.data(), movie.data(), 4 * words.size());
    const uint32_t frames = words[FrameCount];
    const uint32_t* offsets = &words[HeaderWords];  // bit 0 marks a key frame
    const uint32_t first = offsets[0] & ~1u;
    // The table has one entry more than there are frames, and the last one is the end of the data.
    // The source needs at least one frame, since the loop below divides by frames.
    const uint32_t length = (offsets[frames] & ~1u) - first;

    std::vector<uint32_t> head(words.begin(), words.begin() + HeaderWords);
    const uint32_t start = 4 * (HeaderWords + frames * times + 1);
    for (uint32_t i = 0; i <= frames * times; i++) {
        // Moves each offset from the old data to its round in the new data: with 30 frames, entry
        // 35 is frame 5 one length further on. first, start and length are even, so bit 0 passes
        // through unchanged. The last entry lands on the end of the data.
        head.push_back(offsets[i % frames] - first + start + i / frames * length);
    }
    head[SizeField] = start + times * length - 8;
    head[FrameCount] = head[TableEntries] = frames * times;

    Writer out("repeated" + std::to_string(times) + ".vsk");
    out.words(head);
    for (uint32_t i = 0; i < times; i++) out.bytes({&movie[first], length});
    return out.finish();
}

std::string writeRawFrames(uint32_t width, uint32_t height) {
    constexpr uint32_t Frames = 10;
    enum { PaletteTag, FrameTag };
    const auto pattern = [](size_t size) {
        Bytes bytes(size);
        // The product wraps into a byte: i = 130 gives 277, stored as 21.
        for (size_t i = 0; i < size; i++) bytes[i] = uint8_t(i * i / 61);
        return bytes;
    };
    Writer out("frames" + std::to_string(height) + ".raw");
    out.text("RAWV").words({Frames, width, height, 4000, PaletteTag}).bytes(pattern(768));
    for (uint32_t i = 0; i < Frames; i++) out.words({FrameTag}).bytes(pattern(size_t{width} * height));
    return out.finish();
}

std::string writeQuickTimeMovie(uint32_t frames) {
    constexpr uint32_t Width = 320, Height = 240, Depth = 24, FrameBytes = Width * Height * 3, DataOffset = 8;
    // Every chunk offset is 8, just behind the header of the mdat atom, so mdat must stay first in
    // the file. More frames lengthen only the tables, not the 230400 bytes of pixels.
    std::string offsets = bigEndian({0, frames});
    for (uint32_t i = 0; i < frames; i++) offsets += bigEndian({DataOffset});
    const std::string coding =
        atom("raw ", bigEndian({0, 1}) + zeros(16) + bigEndian({Width << 16 | Height}) + zeros(46) +
                         bigEndian({Depth << 16 | 0xFFFF}));
    const std::string tables = atom("stsd", bigEndian({0, 1}) + coding) +
                               atom("stts", bigEndian({0, 1, frames, 1})) +
                               atom("stsz", bigEndian({0, FrameBytes, frames})) +
                               atom("stsc", bigEndian({0, 1, 1, 1, 1})) + atom("stco", offsets);

    // Serves both mdhd and mvhd, which start with the same fields: 25 units a second, then the
    // duration. The 80 zeros fill mvhd up to its 100 bytes.
    const std::string timing = zeros(12) + bigEndian({25, frames}) + zeros(80);
    const std::string media = atom("mdhd", timing) + atom("hdlr", zeros(4) + "mhlrvide" + zeros(12)) +
                              atom("minf", atom("stbl", tables));
    const std::string header = bigEndian({1}) + zeros(72) + bigEndian({Width << 16, Height << 16});
    const std::string track = atom("trak", atom("tkhd", header) + atom("mdia", media));
    Writer out("frames" + std::to_string(frames) + ".mov");
    return out.text(atom("mdat", zeros(FrameBytes)) + atom("moov", atom("mvhd", timing) + track)).finish();
}
