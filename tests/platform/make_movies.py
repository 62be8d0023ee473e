"""Small QuickTime movies with what GStreamer cannot write.

Beside NAME.mov lie NAME.bgra, the frames that QTFileGet is to deliver, and NAME.pcm, the sound of QTSFileGet.
"""

import itertools
import os
import struct
import sys

import numpy as np

RANDOM = np.random.RandomState(9)
WIDTH, HEIGHT = 37, 5
BLANK = np.zeros((HEIGHT, WIDTH, 4), np.uint8)


def atom(kind, *parts):
    body = b"".join(parts)
    return struct.pack(">I4s", 8 + len(body), kind.encode()) + body


def table(kind, layout, rows, head=b""):
    return atom(kind, bytes(4), head, struct.pack(">I", len(rows)), *(struct.pack(layout, *row) for row in rows))


def timing(kind, scale, duration, wide):
    return atom(kind, struct.pack(">I16xIQ" if wide else ">I8xII", wide << 24, scale, duration), bytes(80))


def video_entry(coding, depth, colors=None):
    fields = struct.pack(">7xB16xHH46xHh", 1, WIDTH, HEIGHT, depth, -1 if colors is None else 0)
    if colors is not None:
        fields += struct.pack(">6xH", len(colors) - 1)
        fields += b"".join(struct.pack(">4H", 0, r * 257, g * 257, b * 257) for b, g, r, _ in colors)
    return atom(coding, fields)


def track(handler, entry, chunks, durations, scale=10, edits=None, keys=None, shown=(WIDTH, HEIGHT), outside=False):
    """chunks are lists of samples; for sound, runs of 16-bit mono samples. Returns a function that places them."""

    def place(data, wide):
        offsets = []
        for chunk in reversed(chunks):  # out of order, and apart
            data += b"gap"
            offsets.insert(0, (len(data),))
            data += chunk if handler == "soun" else b"".join(chunk)
        counts = [len(chunk) // 2 if handler == "soun" else len(chunk) for chunk in chunks]
        runs = [(i + 1, count, 1) for i, count in enumerate(counts) if i == 0 or count != counts[i - 1]]
        sizes = (atom("stsz", struct.pack(">4xII", 1, sum(counts))) if handler == "soun" else
                 table("stsz", ">I", [(len(sample),) for chunk in chunks for sample in chunk], bytes(4)))
        tables = atom("stbl", atom("stsd", struct.pack(">4xI", 1), entry), sizes, table("stsc", ">3I", runs),
                      table("stts", ">2I", [(len(list(run)), each) for each, run in itertools.groupby(durations)]),
                      table("co64", ">Q", offsets) if wide else table("stco", ">I", offsets),
                      table("stss", ">I", [(key + 1,) for key in keys]) if keys else b"")
        references = atom("dinf", atom("dref", struct.pack(">4xI", 1), atom("alis", struct.pack(">I", not outside))))
        header = struct.pack(">I36xI12xI12xI2I", 15, 1 << 16, 1 << 16, 1 << 30, shown[0] << 16, shown[1] << 16)
        return atom("trak", atom("tkhd", header),
                    atom("edts", table("elst", ">IiI", [(*edit, 1 << 16) for edit in edits])) if edits else b"",
                    atom("mdia", timing("mdhd", scale, sum(durations), wide),
                         atom("hdlr", bytes(4), b"mhlr", handler.encode(), bytes(12)),
                         atom("minf", references, tables)))

    return place


def write(name, duration, *tracks, frames=None, pcm=None, wide=False):
    """The duration counts tenths of a second."""
    data = bytearray(16)
    atoms = [place(data, wide) for place in tracks]
    data[:16] = struct.pack(">I4sQ", 1, b"mdat", len(data))
    with open(name + ".mov", "wb") as out:
        out.write(data + atom("moov", timing("mvhd", 10, duration, wide), *atoms))
    if frames is not None:
        np.array(frames, np.uint8).tofile(name + ".bgra")
    if pcm is not None:
        pcm.astype("<i2").tofile(name + ".pcm")


class Depth:
    """Pixels as values of so many bits, stored and shown."""

    def __init__(self, depth, colors=None):
        self.depth, self.bits, self.table = depth, depth - 32 * (depth > 32), None
        self.unit = {1: 16, 2: 16, 4: 8, 8: 4}.get(self.bits, 1)  # pixels that Animation takes together
        if colors is not None:
            self.colors = colors
        elif depth > 32:
            self.colors = np.array([(v, v, v, 255) for v in np.linspace(255, 0, 1 << self.bits).round()], np.uint8)
        elif depth <= 8:
            self.colors = self.table = RANDOM.randint(0, 256, (1 << depth, 4)) | (0, 0, 0, 255)

    def random(self, *shape):
        return RANDOM.randint(0, 1 << self.bits, shape, np.uint64)

    def stored(self, row):
        bits = "".join(format(value, f"0{self.bits}b") for value in row)
        return np.packbits(np.array(list(map(int, bits)), np.uint8)).tobytes()

    def shown(self, values):
        values = values[:, :WIDTH].astype(np.int64)
        if self.bits <= 8:
            return self.colors[values]
        if self.bits == 16:
            channels = [(values >> shift & 31) * 33 // 4 for shift in (0, 5, 10)]
        else:
            channels = [values >> shift & 255 for shift in (0, 8, 16)]
        return np.stack([*channels, values >> 24 if self.bits == 32 else values * 0 + 255], -1)

    def entry(self, coding):
        return video_entry(coding, self.depth, self.table)

    def raw(self, values, align=2):
        rows = map(self.stored, values)
        return b"".join(row + bytes(-len(row) % align) for row in rows)


def animation_row(depth, row, whole):
    """Changes the row at random, and returns the codes for that."""
    codes, x, units = b"", 0, len(row) // depth.unit
    while x < units:
        skip = 0 if whole else RANDOM.randint(min(3, units - x))
        count = RANDOM.randint(1, min(6, units - x - skip) + 1)
        repeat = count > 1 and RANDOM.randint(2)
        values = depth.random(depth.unit * (1 if repeat else count))
        row[(x + skip) * depth.unit:][:count * depth.unit] = np.resize(values, count * depth.unit)
        if depth.bits == 1:
            codes += bytes([skip | 0x80 * (x == 0)])
        elif x == 0 or skip:
            codes += bytes([skip + 1] if x == 0 else [0, skip + 1])
        codes += struct.pack("b", -count if repeat else count) + depth.stored(values)
        x += skip + count
    return codes if depth.bits == 1 else codes + b"\xff"


def animation(depth):
    """A key frame, a change of all rows, of two rows and of none, then a key frame and a change again."""
    values = depth.random(HEIGHT, -(-WIDTH // depth.unit) * depth.unit)
    samples, frames = [], []
    for whole, first, count in (1, 0, HEIGHT), (0, 0, HEIGHT), (0, 2, 2), (0, 0, 0), (1, 0, HEIGHT), (0, 4, 1):
        body = struct.pack(">H", 0) if count == HEIGHT else struct.pack(">HH2xH2x", 8, first, count)
        body += b"".join(animation_row(depth, row, whole) for row in values[first:first + count]) + bytes(2)
        samples.append(struct.pack(">I", 4 + len(body)) + body if count else struct.pack(">I3x", 7))
        frames.append(depth.shown(values))
    return samples, frames


def write_codings():
    for depth in map(Depth, (1, 2, 4, 8, 16, 24, 32, 34, 40)):
        pictures = [depth.random(HEIGHT, WIDTH) for _ in range(3)]
        samples = [depth.raw(values, align) for values, align in zip(pictures, (1, 2, 4))]
        write(f"good-raw{depth.depth}", 3, track("vide", depth.entry("raw "), [samples], [1] * 3),
              frames=list(map(depth.shown, pictures)))
        samples, frames = animation(depth)
        chunks = [samples[:2], samples[2:4], samples[4:5], samples[5:]]
        keys = [0, 4] if depth.bits >= 8 else None
        write(f"good-animation{depth.depth}", 6, track("vide", depth.entry("rle "), chunks, [1] * 6, keys=keys),
              frames=frames)

    cube = [(b, g, r, 255) for r, g, b in itertools.product(range(255, -1, -51), repeat=3)][:-1]
    ramp = [level for level in range(238, 0, -17) if level % 51]
    ramps = [(b * v, g * v, r * v, 255) for r, g, b in ((1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 1)) for v in ramp]
    depth = Depth(8, np.array([*cube, *ramps, (0, 0, 0, 255)]))
    values = (255 - np.arange(WIDTH * HEIGHT)).reshape(HEIGHT, WIDTH)
    write("good-standard-colors", 1, track("vide", depth.entry("raw "), [[depth.raw(values)]], [1]),
          frames=[depth.shown(values)])


def write_containers():
    depth = Depth(24)
    pictures = [depth.random(HEIGHT, WIDTH) for _ in range(4)]
    samples, frames = list(map(depth.raw, pictures)), list(map(depth.shown, pictures))
    pcm = RANDOM.randint(-32768, 32768, 400)
    stored = pcm.astype(">i2").tobytes()
    runs = [stored[:200], stored[200:400], stored[400:402], stored[402:]]
    twos = atom("twos", struct.pack(">7xB8xHH4xI", 1, 1, 16, 1000 << 16))
    lpcm = atom("lpcm", struct.pack(">7xBH6xHHhHIId6I", 1, 2, 3, 16, -2, 0, 1 << 16, 72, 1000, 1, 0, 16, 14, 2, 1))

    def video(durations=(1, 1, 1, 1), entry=depth.entry("raw "), **more):
        return track("vide", entry, [samples[:1], samples[1:]], durations, **more)

    def sound(entry=twos, **more):
        return track("soun", entry, runs, [1] * 400, scale=1000, **more)

    text = track("text", atom("text", bytes(8)), [[b"words"]], [4])
    other_video = track("vide", depth.entry("raw "), [samples[::-1]], [1] * 4)
    write("good-wide", 4, video(), sound(lpcm), frames=frames, pcm=pcm, wide=True)
    write("good-tracks", 4, sound(), video(), text, other_video, frames=frames, pcm=pcm)
    write("good-uneven", 12, video((5, 1, 1, 5)), frames=[frames[i] for i in (0, 0, 2, 3)])
    # A third of a second is no whole number of the movie's tenths.
    longer_sound = track("soun", twos, [stored * 5], [1] * 2000, scale=1000)
    write("good-short-video", 20, video(scale=3), longer_sound, frames=frames)
    write("good-edits", 4, video(edits=[(1, -1), (2, 2), (1, 0)]), sound(edits=[(1, -1), (2, 200), (1, 0)]),
          frames=[BLANK, frames[2], frames[3], frames[0]], pcm=np.concatenate([pcm[:100] * 0, pcm[200:], pcm[:100]]))

    flat = depth.raw(np.full((HEIGHT, WIDTH), 0x204080))
    write("stretched", 1, track("vide", depth.entry("raw "), [[flat]], [1], shown=(74, 5)))
    write("overstretched", 1, track("vide", depth.entry("raw "), [[flat]], [1], shown=(WIDTH * 9, 5)))
    write("short-sample", 2, track("vide", depth.entry("raw "), [[samples[0], depth.raw(pictures[1][:2], 1)]], [1, 1]),
          frames=[frames[0], np.concatenate([frames[1][:2], frames[0][2:]])])

    write("bad-duration", 0, video(), sound())
    write("bad-no-samples", 4, track("vide", depth.entry("raw "), [], []))
    write("bad-coding", 4, video(entry=depth.entry("cvid")))
    write("bad-depth", 4, video(entry=video_entry("raw ", 12)))
    write("bad-outside", 4, video(outside=True), sound(outside=True))
    write("bad-text-only", 4, text)


os.chdir(sys.argv[1])
write_codings()
write_containers()
