"""A small RLA still with a matte and every channel that is shown, for the fuzzers to start from."""

import pathlib
import struct
import sys

WIDTH, HEIGHT, PLANES = 5, 2, 4 + 4 + 1 + 2 + 8 + 4

header = bytearray(740)
struct.pack_into(">4h4x2h2xh", header, 8, 0, WIDTH - 1, 0, HEIGHT - 1, 3, 1, -2)
struct.pack_into("64s", header, 400, b"seed (ZEOUN)")
struct.pack_into(">h2xh", header, 658, 8, 8)
# Each plane is a run of three values and two literal ones.
scanline = b"".join(struct.pack(">HbBbBB", 5, 2, 63, -2, 195, plane * 11) for plane in range(PLANES))
offsets = struct.pack(f">{HEIGHT}I", *(740 + 4 * HEIGHT + y * len(scanline) for y in range(HEIGHT)))
(pathlib.Path(sys.argv[1]) / "panels.rla").write_bytes(header + offsets + scanline * HEIGHT)
