"""Has Pillow and ImageMagick write stills of every variant and note what they read back from them.

Beside each file goes NAME.pixels: B, G, R, A from the top row on, then for some files the indices.
index.txt has a line for each: name, width, height, depth to load, whether it has alpha, tolerance.
"""

import io
import os
import struct
import subprocess
import sys

import numpy as np
from PIL import Image

os.chdir(sys.argv[1])
index = open("index.txt", "w")


def scene(width, height):
    """Gradients with a flat patch, for runs, and a noisy one."""
    y, x = np.mgrid[:height, :width]
    pixels = np.dstack([x * 255 // width, y * 255 // height, (x + y) * 3, 255 - x * 2 - y]).astype(np.uint8)
    pixels[3:9, width // 4:] = (250, 200, 10, 128)
    noisy = pixels[height // 2:, :width // 2]
    noisy[:] = np.random.default_rng(1).integers(0, 256, noisy.shape)
    return Image.fromarray(pixels)


RGBA = scene(37, 21)
RGB = RGBA.convert("RGB")
MODES = {"RGBA": RGBA, "RGB": RGB, "P": RGB.quantize(200), "P16": RGB.quantize(16), "L": RGB.convert("L"),
         "LA": RGBA.convert("LA"), "1": RGB.convert("1"), "CMYK": RGB.convert("CMYK"),
         "large": scene(160, 100).convert("RGB").quantize(256), "dot": RGB.crop((0, 0, 1, 1))}
RGBA.save("source.png")


def note(name, seen, depth, alpha=False, tolerance=0):
    pixels = np.array(seen.convert("RGBA"))[..., [2, 1, 0, 3]]
    if not alpha:
        pixels[..., 3] = 255
    with open(name + ".pixels", "wb") as out:
        out.write(pixels.tobytes() + (seen.tobytes() if seen.mode == "P" else b""))
    print(name, *seen.size, depth, int(alpha), tolerance, file=index)


def read_by_magick(name):
    command = ["convert", name, "-auto-orient", "-depth", "16", "-endian", "MSB", "rgba:-"]
    samples = np.frombuffer(subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout, ">u2")
    size = subprocess.run(["identify", "-format", "%h %w", name], stdout=subprocess.PIPE, check=True).stdout
    return Image.fromarray((samples >> 8).astype(np.uint8).reshape(*map(int, size.split()), 4))


def pillow(name, mode, depth, alpha=False, tolerance=0, **options):
    MODES[mode].save(name, **options)
    note(name, Image.open(name), depth, alpha, tolerance)


def magick(name, options, depth, alpha=False, tolerance=0, coder=""):
    subprocess.run(["convert", "source.png", *([] if alpha else ["-alpha", "off"]), *options.split(), coder + name],
                   check=True)
    note(name, read_by_magick(name), depth, alpha, tolerance)


def by_hand(name, data, depth, reader=Image.open):
    """For variants that the two programs read but do not write."""
    with open(name, "wb") as out:
        out.write(data)
    note(name, reader(name), depth)


def saved(mode, form, **options):
    out = io.BytesIO()
    MODES[mode].save(out, form, **options)
    return bytearray(out.getvalue())


def bmp_with_runs(bits, runs):
    table = bytes(np.random.default_rng(2).integers(0, 256, 4 << bits, np.uint8))
    offset = 54 + len(table)
    return struct.pack("<2sIIIIiiHHI20x", b"BM", offset + len(runs), 0, offset, 40, 7, 4, 1, bits,
                       1 if bits == 8 else 2) + table + runs


def make_bmp():
    for mode, depth in ("1", 8), ("L", 8), ("P", 8), ("RGB", 24), ("RGBA", 24), ("dot", 24):
        pillow(f"pillow-{mode}.bmp", mode, depth)
    magick("1-bit.bmp", "-monochrome", 8, coder="bmp3:")
    magick("4-bit.bmp", "-colors 16 -compress none", 8, coder="bmp3:")
    magick("runs.bmp", "-colors 200 -compress rle", 8, coder="bmp3:")
    magick("core-header.bmp", "-colors 200", 8, coder="bmp2:")
    magick("555.bmp", "-define bmp:subtype=RGB555", 24)
    magick("565.bmp", "-define bmp:subtype=RGB565", 24)
    magick("masks.bmp", "-alpha on", 24)
    top_down = saved("RGB", "bmp")
    top_down[22:26] = struct.pack("<i", -RGB.height)
    by_hand("top-down.bmp", top_down, 24)
    for bits, literal in (4, "0005 345670 00"), (8, "0005 0304050607 00"):
        runs = bytes.fromhex(f"0212 {literal} 0000  0389 0002 0201 01AB 0000  04CD 0000  0001")
        by_hand(f"jump-{bits}.bmp", bmp_with_runs(bits, runs), 8, read_by_magick)


def make_pcx():
    for mode, depth in ("1", 8), ("L", 8), ("P", 8), ("RGB", 24):
        pillow(f"pillow-{mode}.pcx", mode, depth)
    magick("mapped.pcx", "-colors 100", 8)
    magick("three-planes.pcx", "", 24)
    magick("four-planes.pcx", "-alpha on", 24)
    magick("no-runs.pcx", "-compress none", 24)
    random = np.random.default_rng(3)
    for bits, planes in (1, 4), (1, 2), (4, 1), (2, 1):
        header = struct.pack("<4B6H48sxBH60x", 10, 5, 1, bits, 3, 2, 18, 6, 72, 72, random.bytes(48), planes, 2 * bits)
        rows = bytes(random.integers(0, 192, 5 * planes * 2 * bits, np.uint8))
        by_hand(f"{planes}x{bits}.pcx", header + rows, 8, Image.open if bits == 1 else read_by_magick)


def make_tga():
    for mode, depth in ("L", 8), ("P", 8), ("LA", 24), ("RGB", 24), ("RGBA", 24):
        pillow(f"pillow-{mode}.tga", mode, depth, "A" in mode, id_section=b"note")
        pillow(f"runs-from-top-{mode}.tga", mode, depth, "A" in mode, rle=True, orientation=1)
    pillow("pillow-1.tga", "1", 8)
    magick("16-bit.tga", "-depth 5", 24, tolerance=1)
    magick("16-bit-map.tga", "-colors 100 -type palette -depth 5", 8, tolerance=1)
    magick("runs.tga", "-compress rle", 24, alpha=True)
    mirrored = saved("RGB", "tga")
    mirrored[17] |= 0x10
    by_hand("from-right.tga", mirrored, 24)
    header = struct.pack("<3B5x4H2B", 0, 0, 10, 0, 0, 3, 3, 24, 0x20)
    by_hand("run-across-rows.tga", header + b"\x83abc" + b"\x04" + bytes(range(15)), 24, read_by_magick)


def make_gif():
    for mode in "1", "L", "P", "P16", "large":
        pillow(f"pillow-{mode}.gif", mode, 8, interlace=False)
    pillow("interlaced.gif", "P", 8, interlace=True, comment=b"note")
    magick("magick.gif", "-colors 4 -interlace GIF", 8)
    magick("magick-noise.gif", "-resize 100x80! -seed 1 +noise Random", 8)
    local = saved("P", "gif", include_color_table=True)
    local[13:13 + 48] = bytes(48)
    by_hand("local-table.gif", local, 8)
    inset = saved("P16", "gif", transparency=5)
    inset[6:10] = struct.pack("<HH", 50, 30)
    frame = inset.index(struct.pack("<B4H", 0x2C, 0, 0, *RGB.size))
    inset[frame + 1:frame + 5] = struct.pack("<HH", 4, 6)
    by_hand("inset.gif", inset, 8)
    MODES["P"].save("three-frames.gif", save_all=True, append_images=[MODES["L"], MODES["P16"]])


def make_png():
    for mode, depth in ("1", 8), ("L", 8), ("LA", 8), ("P", 8), ("P16", 8), ("large", 8), ("RGB", 24), ("RGBA", 24):
        pillow(f"pillow-{mode}.png", mode, depth, mode == "RGBA")
    depths_of_type = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
    for kind, depths in depths_of_type.items():
        for bits in depths:
            colours = {0: f"-colorspace gray -depth {bits}", 3: f"-colors {min(1 << bits, 200)}",
                       4: "-alpha on -colorspace gray"}.get(kind, "-gamma 1.1")
            for interlace in "none", "PNG":
                name = f"type-{kind}-{bits}-bit-{interlace}.png"
                magick(name, f"{colours} -strip -define png:color-type={kind} -define png:bit-depth={bits} "
                       f"-interlace {interlace}", 24 if kind in (2, 6) else 8, kind == 6)
                with open(name, "rb") as made:
                    assert tuple(made.read(26)[24:]) == (bits, kind), name
    magick("empty-passes.png", "-crop 2x3+0+12 +repage -interlace PNG", 24, coder="png24:")
    magick("many-chunks.png", "-resize 160x120! -seed 1 +noise Random", 24, coder="png24:")


def make_jpeg_and_tiff():
    pillow("grey.jpg", "L", 8, tolerance=2)
    pillow("baseline.jpg", "RGB", 24, tolerance=3, subsampling=0)
    magick("progressive.jpg", "-interlace JPEG -sampling-factor 1x1", 24, tolerance=3)
    for mode, depth in ("1", 8), ("L", 8), ("P", 8), ("LA", 24), ("RGB", 24), ("RGBA", 24):
        pillow(f"pillow-{mode}.tif", mode, depth, "A" in mode)
    magick("lzw.tif", "-compress lzw -define tiff:endian=msb", 24, alpha=True)
    magick("tiles.tif", "-compress zip -define tiff:tile-geometry=16x16", 24)
    magick("4-bit.tif", "-colors 16 -type palette -depth 4 -compress rle", 8)
    magick("4-bit-grey.tif", "-colorspace gray -depth 4", 8)


for make in make_bmp, make_pcx, make_tga, make_gif, make_png, make_jpeg_and_tiff:
    make()
index.close()
