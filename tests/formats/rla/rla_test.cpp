/*
 * Tests the RLA reader on small files built in memory. Still lays out a header, a table of offsets
 * and the run-length-coded planes of each scanline; load writes that to disk, reads it through
 * RLAFile and returns the pixels, with auxiliary channels as panels to the right of the picture.
 * Numbers in the file are big-endian.
 */
#include "formats/rla/rla.h"

#include <bit>
#include <cstring>

#include "core/bytes.h"
#include "support/files.h"

namespace {

using namespace test;
using namespace zor;

using Planes = std::vector<Bytes>;  // of one scanline, run-length coded
using Pixels = std::vector<u32>;    // 0xAARRGGBB

// A negative count precedes literal bytes: two values get 0xFE, or -2.
Bytes literal(Bytes values) {
    values.insert(values.begin(), u8(-values.size()));
    return values;
}

// Each byte of a 32-bit value has a plane of its own, the highest first.
Planes planesOf(u32 left, u32 right) {
    Planes planes;
    for (const int shift : {24, 16, 8, 0}) planes.push_back(literal({u8(left >> shift), u8(right >> shift)}));
    return planes;
}

Planes floats(float left, float right) {
    return planesOf(std::bit_cast<u32>(left), std::bit_cast<u32>(right));
}

Planes operator+(Planes a, const Planes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One plane for each way of coding: a literal, a run of two, and two runs of one. A run's count is
// one less than its length, so {1, 3} gives 3, 3.
const Planes Colors = {literal({1, 2}), {1, 3}, {0, 4, 0, 5}};
constexpr u32 Left = 0x010304, Right = 0x020305;

struct Still {
    std::vector<Planes> scanlines = {Colors};
    std::string program = "renderer";
    std::vector<std::pair<size_t, int>> fields = {};  // by offset, over those of a picture 2 wide

    Bytes bytes() const {
        Bytes file(740 + 4 * scanlines.size());
        const decltype(fields) usual = {{10, 1}, {14, int(scanlines.size()) - 1}, {20, 3}, {26, -2}, {658, 8},
                                        {662, 8}};
        // The usual fields go first, so that a test's own fields replace them.
        for (const auto& list : {usual, fields}) {
            for (const auto& [offset, value] : list) storeBe(&file[offset], u16(value));
        }
        std::memcpy(&file[400], program.data(), program.size());
        for (size_t y = 0; y < scanlines.size(); y++) {
            // The offset must be stored before the planes are added, while the file's size is
            // still the start of this scanline.
            storeBe(&file[740 + 4 * y], u32(file.size()));
            for (const Bytes& plane : scanlines[y]) {
                put16(file, swapBytes(u16(plane.size())));
                file.insert(file.end(), plane.begin(), plane.end());
            }
        }
        return file;
    }
};

// Nothing when the file does not open.
Pixels load(const Bytes& file) {
    writeFile("still.rla", file);
    RLAFile* rla = RLAFileOpen("still.rla");
    if (!rla) return {};
    // The filling makes pixels that the reader does not write show up in a comparison.
    Pixels pixels(rla->outputWidth * rla->height, 0xEEEEEEEE);
    EXPECT_TRUE(RLAFileGet(rla, reinterpret_cast<u8*>(pixels.data()), rla->outputWidth * 4));
    RLAFileClose(rla);
    return pixels;
}

Pixels load(const Still& still) {
    return load(still.bytes());
}

using RlaReader = InScratchDirectory;

TEST_F(RlaReader, ReadsColorsAndMatteInEitherRowOrder) {
    const std::vector<Planes> scanlines = {Colors + Planes{{1, 0x80}}, planesOf(0x11223344, 0x55667788)};
    // The edges 0 and 1 put the first scanline at the bottom.
    EXPECT_EQ(load(Still{.scanlines = scanlines, .fields = {{22, 1}, {26, -3}}}),
              (Pixels{0x44112233, 0x88556677, 0x80000000 | Left, 0x80000000 | Right}));
    // Here the edges run down from 6 to 5, so the first scanline is at the top. No matte is
    // declared, so alpha stays 0 and the fourth plane is ignored.
    EXPECT_EQ(load(Still{.scanlines = scanlines, .fields = {{8, -3}, {10, -4}, {12, 6}, {14, 5}}}),
              (Pixels{Left, Right, 0x112233, 0x556677}));
}

TEST_F(RlaReader, RefusesOtherLayouts) {
    for (const auto& field :
         {std::pair{20, 4}, {658, 16}, {662, 16}, {26, 0}, {10, 4096}, {14, 4096}, {14, 100}}) {
        EXPECT_EQ(load(Still{.fields = {field}}), Pixels{}) << field.first;
    }
    // The right edge is inclusive, so 4095 gives the greatest width, 4096.
    EXPECT_EQ(load(Still{.fields = {{10, 4095}}}).size(), 4096u);
    Bytes file = Still().bytes();
    // One byte short of the fixed header.
    file.resize(739);
    EXPECT_EQ(load(file), Pixels{});
}

TEST_F(RlaReader, ShowsAuxiliaryChannelsAsPanels) {
    // Depth shows as -z / 1000, held to 0 to 1: -500 gives 128 and -1500 gives 255.
    const Planes depth = floats(-500, -1500);
    const Planes texture = floats(0.25f, 7) + floats(-1, 0.5f);
    // Three numbers of 10 bits, of which the panels show the upper eight: 0x11 << 22 comes out as
    // 0x11.
    const Planes normals = planesOf(0x11u << 22 | 0x22 << 12 | 0x33 << 2, 0xFFFFFFFF);
    const Planes skipped(3, {1, 0x77});
    const auto alpha = [](u32 value) { return value << 24; };
    // Channels are told by letters in brackets after the program's name. Their planes keep a fixed
    // order, whatever the order of the letters. Depth and texture go into alpha and normals into
    // the colors, so they can share panels.
    const struct {
        const char* program;
        Planes planes;
        Pixels panels;
    } cases[] = {
        {"ZUN without a list", {}, {}},
        {"x (RCB)", Planes(8, {1, 0x77}), {}},
        {"x (Z)", depth, {alpha(128), alpha(255), 0, 0}},
        {"x (Z)", floats(0, std::numeric_limits<float>::quiet_NaN()), {0, 0, 0, 0}},
        {"x (U)", texture, {0, alpha(128), alpha(64), alpha(255)}},
        {"x (U, Z)", depth + texture, {alpha(128), alpha(255), 0, alpha(128), alpha(64), alpha(255)}},
        {"x (N)", normals, {0x111111, 0xFFFFFF, 0x222222, 0xFFFFFF, 0x333333, 0xFFFFFF}},
        {"x (ZEOUNG)",
         depth + skipped + texture + normals + skipped,
         {0x80111111, 0xFFFFFFFF, 0x222222, 0x80FFFFFF, 0x40333333, 0xFFFFFFFF}},
    };
    for (auto [program, planes, panels] : cases) {
        panels.insert(panels.begin(), {Left, Right});
        EXPECT_EQ(load(Still{{Colors + planes}, program}), panels) << program;
    }
}

TEST_F(RlaReader, DamagedScanlinesStayInsideTheirRow) {
    // The run of 128 is cut at the row's two pixels, the short green plane leaves its second pixel
    // 0, and the literal that claims 128 bytes gives the two that fit.
    EXPECT_EQ(load(Still{{{{127, 1}, {0, 2}, {0x80, 3, 4, 5}}}}), (Pixels{0x010203, 0x010004}));
    Bytes file = Still().bytes();
    // The last plane now ends past the file, so all of blue is dropped.
    file.pop_back();
    EXPECT_EQ(load(file), (Pixels{Left & 0xFFFF00, Right & 0xFFFF00}));
    // One offset points into the header and the other past the end; both rows stay black.
    for (const u32 offset : {0u, 0x10000u}) {
        storeBe(&file[740], offset);
        EXPECT_EQ(load(file), (Pixels{0, 0}));
    }
}

}  // namespace
