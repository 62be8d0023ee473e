"""The example host, as its user meets it."""

import unittest
import wave

import numpy as np
from PIL import Image

import harness
from gstreamer import avi_stream


class Zorconv(harness.InScratchDirectory):
    def setUp(self):
        super().setUp()
        self.frames = np.random.default_rng(1).integers(0, 4, (3, 8, 10, 3), np.uint8) * 64
        for number, frame in enumerate(self.frames):
            Image.fromarray(frame).save(self.directory / f"in{number}.png")

    def read(self, name):
        with Image.open(self.directory / name) as image:
            return np.array(image.convert("RGB"))

    def test_lists_the_switches_without_arguments(self):
        usage = self.run_program("zorconv", status=2)
        for letter in "SEFA()XYWHZ;~:{}[]QIU$&DTRBC":
            self.assertIn("/" + letter, usage)

    def test_converts_a_range_and_a_window_and_shows_progress(self):
        output = self.run_program("zorconv", "in?.png*0-2", "out.bmp", "/S2", "/X3 /W5")
        self.assertIn("Converting frame 3 of 3...", output)
        self.assertIn("Wrote out0.bmp to out1.bmp", output)
        for number in 0, 1:
            np.testing.assert_array_equal(self.read(f"out{number}.bmp"), self.frames[number + 1, :, 3:8])

    def test_replaces_an_old_flic_without_asking(self):
        (self.directory / "out.flc").write_text("old")
        self.run_program("zorconv", "in?.png*0-2", "out", "/Z1 /T2")
        np.testing.assert_allclose(self.read("out.flc")[:, :10].astype(int), self.frames[0], atol=4)

    def test_fails_aloud(self):
        cases = [(["missing.png", "out.bmp"], 1, "Error opening: missing.png"),
                 (["in0.png", "out.gif"], 1, "Unsupported output file type or color depth."),
                 (["in0.png", "nowhere/out.bmp"], 1, "Error writing: nowhere/out.bmp"),
                 (["in0.png", "out.gif", "/Z1 /&missing.png"], 1, "Error opening palette graphics file."),
                 (["cut.png", "out.bmp"], 1, "Error opening: cut.png"),
                 (["in0.png", "out.bmp", "/S1", "/N5"], 2, "Not understood: /N5")]
        (self.directory / "cut.png").write_bytes((self.directory / "in0.png").read_bytes()[:70])
        for arguments, status, text in cases:
            with self.subTest(arguments):
                output = self.run_program("zorconv", *arguments, status=status)
                self.assertIn(text, output)
                self.assertNotIn("Wrote", output)

    def test_refuses_to_overwrite_its_input(self):
        self.run_program("zorconv", "in0.png", "movie.flc", "/Z1")
        (self.directory / "all.lst").write_text("in1.png\nin2.png\n")
        before = {path: path.read_bytes() for path in self.directory.iterdir()}
        for source, target in ("in0.png", "./IN0.png"), ("movie", "movie"), ("in?.png*0-2", "in.png"), ("all.lst", "in.png"):
            with self.subTest(source):
                self.assertIn("would overwrite", self.run_program("zorconv", source, target, "/Z1", status=1))
        self.assertEqual({path: path.read_bytes() for path in self.directory.iterdir()}, before)


class WithThreadsAndWindows(harness.InScratchDirectory):
    def test_scales_on_several_threads(self):
        Image.new("RGB", (64, 48), (10, 120, 250)).save(self.directory / "in.png")
        self.run_program("zorconv", "in.png", "out.png", "/(-2 /)-2")
        with Image.open(self.directory / "out.png") as image:
            np.testing.assert_allclose(np.array(image, int), np.full((96, 128, 3), (10, 120, 250)), atol=1)

    def test_carries_the_sound_of_the_range_into_an_avi(self):
        sound = np.random.default_rng(2).bytes(4 * 8000 * 3)
        with wave.open(str(self.directory / "in.wav"), "wb") as out:
            out.setparams((2, 2, 8000, 0, "NONE", ""))
            out.writeframes(sound)
        self.run_program("unattended", "zorconv", "in.wav", "out.avi", "/S4 /E33")  # sound has 15 frames a second
        self.assertEqual(avi_stream(self.directory / "out.avi", "audio_0")[0], sound[4 * 1600:4 * 17600])
        self.assertEqual(len(avi_stream(self.directory / "out.avi", "video_0")[0]), 30 * 4 * 4 * 3)


if harness.is_emulated():
    del WithThreadsAndWindows
    del Zorconv.test_fails_aloud, Zorconv.test_refuses_to_overwrite_its_input  # each start takes seconds there
elif harness.BUILD.name == "sanitize":
    del WithThreadsAndWindows.test_carries_the_sound_of_the_range_into_an_avi
unittest.main()
