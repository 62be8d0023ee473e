"""Pillow reads the FLC files that we write."""

import unittest

from PIL import Image

import harness

FRAMES = 24


class FlicInPillow(harness.InScratchDirectory):
    def test_every_frame_and_the_first_palette(self):
        for width, height in (320, 200), (1030, 19):
            self.run_program("write_flic_sequence", width, height, FRAMES)
            raw = (self.directory / "out.raw").read_bytes()
            with Image.open(self.directory / "out.flc") as movie:
                self.assertEqual((movie.size, movie.n_frames, movie.info["duration"]), ((width, height), FRAMES, 40))
                self.assertEqual(bytes(movie.getpalette()), raw[:768])
                for frame in range(FRAMES):
                    movie.seek(frame)
                    start = 768 + frame * width * height
                    self.assertTrue(movie.tobytes() == raw[start:start + width * height], f"frame {frame}")


if __name__ == "__main__":
    unittest.main()
