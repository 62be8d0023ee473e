// The frame is cut into tiles. A tile with visible pixels colours its own transparent ones; the colours of
// its edges then flood along the rows and columns of tiles into those that have none.
#include "pixels/alpha_fill.h"

#include <algorithm>

#include "core/memory.h"
#include "pixels/rows.h"
#include "pixels/runner.h"

namespace zor {
namespace {

constexpr u32 TileSize = 16;

enum Direction : u32 { Rightward, Leftward, Downward, Upward, DirectionCount };

enum class TileKind : u32 { Transparent, Visible, Flooded };

// Set in a colour that a flood has brought, to tell black from none.
constexpr u32 Reached = AlphaMask;

struct Tile {
    TileKind kind;
    u32 leaving[DirectionCount];   // the colour of the edge by which a flood leaves
    u32 arriving[DirectionCount];  // each direction writes only its own, so all four may run at once
};

struct TilePixels {
    u32* first;
    u32 stride;
    u32 width;
    u32 height;

    u32& at(u32 x, u32 y) const { return first[y * stride + x]; }
};

struct ColorSum {
    u32 red = 0, green = 0, blue = 0, count = 0;

    void add(u32 pixel) {
        red += pixel >> 16 & 255;
        green += pixel >> 8 & 255;
        blue += pixel & 255;
        count++;
    }

    u32 average() const { return red / count << 16 | green / count << 8 | blue / count; }
};

// Each channel that looks the same as a more opaque neighbour's at the pixel's own opacity takes its value.
u32 GFileRefinePixel(u32 pixel, u32 neighbour) {
    const u32 alpha = pixel >> 24;
    if (alpha == 0 || neighbour >> 24 <= alpha) return pixel;
    for (u32 shift = 0; shift < 24; shift += 8) {
        const auto seen = [&](u32 color) { return ((color >> shift & 255) * alpha + 127) / 255; };
        if (seen(pixel) == seen(neighbour)) pixel ^= (pixel ^ neighbour) & 255 << shift;
    }
    return pixel;
}

// Colours only travel to less opaque pixels, and only a pixel's net change counts, so this comes to rest.
void refineLine(u32* pixels, u32 step, u32 count) {
    for (bool changed = true; changed;) {
        changed = false;
        for (u32 i = 0; i < count; i++) {
            u32 pixel = pixels[i * step];
            if (i > 0) pixel = GFileRefinePixel(pixel, pixels[(i - 1) * step]);
            if (i + 1 < count) pixel = GFileRefinePixel(pixel, pixels[(i + 1) * step]);
            changed |= pixel != pixels[i * step];
            pixels[i * step] = pixel;
        }
    }
}

// Pixels that are visible or already filled, with a margin that never is.
using KnownPixels = bool[TileSize + 2][TileSize + 2];

// Fills, in reading order, each pixel that has enough known neighbours; true if there was one.
bool sweep(const TilePixels& tile, KnownPixels& known, u32 required) {
    bool filled = false;
    for (u32 y = 0; y < tile.height; y++) {
        for (u32 x = 0; x < tile.width; x++) {
            if (known[y + 1][x + 1]) continue;
            const bool left = known[y + 1][x], right = known[y + 1][x + 2];
            const bool above = known[y][x + 1], below = known[y + 2][x + 1];
            if (u32(left + right + above + below) < required) continue;
            ColorSum sum;
            if (left) sum.add(tile.at(x - 1, y));
            if (right) sum.add(tile.at(x + 1, y));
            if (above) sum.add(tile.at(x, y - 1));
            if (below) sum.add(tile.at(x, y + 1));
            tile.at(x, y) = sum.average();
            filled = known[y + 1][x + 1] = true;
        }
    }
    return filled;
}

void fillTransparentPixels(const TilePixels& tile) {
    KnownPixels known = {};
    for (u32 y = 0; y < tile.height; y++) {
        for (u32 x = 0; x < tile.width; x++) known[y + 1][x + 1] = tile.at(x, y) & AlphaMask;
    }
    for (u32 required = 4; required > 0;) {
        if (!sweep(tile, known, required)) required--;
    }
}

u32 GFileAverageRun(const u32* pixels, u32 step, u32 count) {
    ColorSum sum;
    for (u32 i = 0; i < count; i++) sum.add(pixels[i * step]);
    return sum.average();
}

void fillTile(Tile& tile, const TilePixels& pixels) {
    u32 anyBits = 0, allBits = AlphaMask;
    for (u32 y = 0; y < pixels.height; y++) {
        for (u32 x = 0; x < pixels.width; x++) {
            anyBits |= pixels.at(x, y);
            allBits &= pixels.at(x, y);
        }
    }
    if (!(anyBits & AlphaMask)) return;
    if (allBits != AlphaMask) {
        for (u32 y = 0; y < pixels.height; y++) refineLine(&pixels.at(0, y), 1, pixels.width);
        for (u32 x = 0; x < pixels.width; x++) refineLine(&pixels.at(x, 0), pixels.stride, pixels.height);
        fillTransparentPixels(pixels);
    }
    tile.kind = TileKind::Visible;
    tile.leaving[Rightward] = GFileAverageRun(&pixels.at(pixels.width - 1, 0), pixels.stride, pixels.height);
    tile.leaving[Leftward] = GFileAverageRun(&pixels.at(0, 0), pixels.stride, pixels.height);
    tile.leaving[Downward] = GFileAverageRun(&pixels.at(0, pixels.height - 1), 1, pixels.width);
    tile.leaving[Upward] = GFileAverageRun(&pixels.at(0, 0), 1, pixels.width);
}

void paintIfFlooded(Tile& tile, const TilePixels& pixels) {
    if (tile.kind != TileKind::Flooded) return;
    for (u32 y = 0; y < pixels.height; y++) std::fill_n(&pixels.at(0, y), pixels.width, tile.leaving[0]);
}

void GFileAverageFlood(Tile& tile) {
    ColorSum sum;
    for (const u32 color : tile.arriving) {
        if (color & Reached) sum.add(color);
    }
    if (tile.kind != TileKind::Transparent || sum.count == 0) return;
    tile.kind = TileKind::Flooded;
    std::ranges::fill(tile.leaving, sum.average());
}

struct TiledFrame {
    u32* pixels;
    u32 width, height;
    u32 tilesX, tilesY;
    std::span<Tile> tiles;

    // A row of tiles is one piece of the runner's.
    void forEachTile(const char* jobName, void (*work)(Tile&, const TilePixels&)) const {
        runPieces(jobName, tilesY, [&](u32 row) {
            for (u32 column = 0; column < tilesX; column++) {
                const u32 x = column * TileSize, y = row * TileSize;
                work(tiles[row * tilesX + column],
                     {pixels + y * width + x, width, std::min(TileSize, width - x),
                      std::min(TileSize, height - y)});
            }
        });
    }

    void flood(u32 direction) const {
        const bool alongRows = direction == Rightward || direction == Leftward;
        const bool backward = direction == Leftward || direction == Upward;
        const u32 length = alongRows ? tilesX : tilesY;
        for (u32 line = 0; line < (alongRows ? tilesY : tilesX); line++) {
            u32 color = 0;
            for (u32 step = 0; step < length; step++) {
                const u32 place = backward ? length - 1 - step : step;
                Tile& tile = tiles[alongRows ? line * tilesX + place : place * tilesX + line];
                if (tile.kind == TileKind::Transparent) {
                    tile.arriving[direction] = color;
                } else {
                    color = tile.leaving[direction] | Reached;
                }
            }
        }
    }

    size_t transparentTiles() const { return std::ranges::count(tiles, TileKind::Transparent, &Tile::kind); }
};

}  // namespace

bool GFileFillAlpha(u32 height, u32* pixels, u32 width) {
    if (width == 0 || height == 0) return true;
    const u32 tilesX = divideUp(width, TileSize), tilesY = divideUp(height, TileSize);
    const Owned<Tile[]> tiles = allocateArray<Tile>(CheckedSize(tilesX) * tilesY, "gfile");
    if (!tiles) return false;
    const TiledFrame frame{pixels, width, height, tilesX, tilesY, {tiles.get(), tilesX * tilesY}};

    frame.forEachTile("Fill in alpha", fillTile);
    const size_t transparent = frame.transparentTiles();
    if (transparent == 0 || transparent == frame.tiles.size()) return true;

    // The first flood colours at least one whole row of tiles, from which a second reaches all the rest.
    while (frame.transparentTiles()) {
        runPieces("Flood alpha", DirectionCount, [&](u32 direction) { frame.flood(direction); });
        for (Tile& tile : frame.tiles) GFileAverageFlood(tile);
    }
    frame.forEachTile("Fill flooded alpha", paintIfFlooded);
    return true;
}

}  // namespace zor
