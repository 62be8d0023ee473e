"""Pillow, ImageMagick and GStreamer read back what the output writer wrote."""

import subprocess
import unittest

import numpy as np
from PIL import Image

import harness
from gstreamer import avi_stream


class Written(harness.InScratchDirectory):
    def write(self, name, eight_bit, frames=1, size=(301, 90), rate=(15, 1), smooth=False, one_palette=False):
        """Writes frames of noise, long runs and ramps; returns their colours and, for 8 bits, their indices."""
        (width, height), pitch = size, size[0] + 3
        random = np.random.default_rng(1)
        pixels = random.integers(0, 256, (frames, height, pitch, 1 if eight_bit else 4), np.uint8)
        palettes = random.integers(0, 256, (frames, 256, 3), np.uint8)
        ramp = np.arange(pitch)[:, None] * [200, 120, 60, 0][:pixels.shape[3]] // pitch
        pixels[:, 1::8] = 200
        pixels[:, 2::8] //= 128
        pixels[:, 3::8] = ramp
        if smooth:
            pixels[:] = ramp + np.arange(height)[:, None, None] // 2
            palettes[:] = np.arange(256)[:, None] * [4, 2, 1] // 4
        if one_palette:
            palettes[:] = palettes[0]
        (self.directory / "frames").write_bytes(b"".join(a.tobytes() + b.tobytes() for a, b in zip(palettes, pixels)))
        self.run_program("write_output", name, int(eight_bit), frames, width, height, pitch, *rate)

        pixels = pixels[:, :, :width]
        if not eight_bit:
            return pixels[..., 2::-1], None
        return np.array([palette[frame[..., 0]] for palette, frame in zip(palettes, pixels)]), pixels[..., 0]

    def read_by_magick(self, name, like):
        command = ["convert", "-regard-warnings", name, "-auto-orient", "-depth", "8", "rgb:-"]
        return np.frombuffer(subprocess.check_output(command, cwd=self.directory), np.uint8).reshape(like.shape)


class Stills(Written):
    def test_lossless_stills_come_back_pixel_for_pixel(self):
        both = [(kind, eight_bit) for kind in ("bmp", "png", "tga", "tif") for eight_bit in (False, True)]
        for kind, eight_bit in *both, ("pcx", True):
            with self.subTest(kind=kind, eight_bit=eight_bit):
                colours, indices = self.write(f"a.{kind}", eight_bit, frames=2, size=(301, 91))
                np.testing.assert_array_equal(self.read_by_magick(f"a0.{kind}", colours[0]), colours[0])
                with Image.open(self.directory / f"a1.{kind}") as image:
                    keeps_indices = eight_bit and kind != "tga"
                    self.assertEqual(image.mode, "P" if keeps_indices else "RGB")
                    np.testing.assert_array_equal(image, (indices if keeps_indices else colours)[1])
                    np.testing.assert_array_equal(image.convert("RGB"), colours[1])
                    self.assertTrue(kind != "tga" or image.info["compression"] == "tga_rle")

    def test_a_jpeg_comes_back_close(self):
        for eight_bit in False, True:
            colours, _ = self.write("a.jpg", eight_bit, smooth=True)
            with Image.open(self.directory / "a.jpg") as image:
                self.assertIn("jfif", image.info)
                np.testing.assert_allclose(np.array(image, int), colours[0], atol=4)

    def test_a_gif_has_every_frame_with_its_own_colours_and_the_delay(self):
        for size, rate, delay in ((301, 90), (15, 1), 60), ((1, 1), (30000, 1001), 30):
            colours, _ = self.write("a.gif", True, frames=3, size=size, rate=rate)
            np.testing.assert_array_equal(self.read_by_magick("a.gif", colours), colours)
            with Image.open(self.directory / "a.gif") as image:
                self.assertEqual((image.n_frames, image.info["loop"]), (3, 60000))
                for number, expected in enumerate(colours):
                    image.seek(number)
                    self.assertEqual(image.info["duration"], delay)
                    np.testing.assert_array_equal(image.convert("RGB"), expected)


class Avi(Written):
    def test_true_colour_frames_and_sound_in_amounts_of_odd_bytes(self):
        sound = np.random.default_rng(2).bytes(200000)
        (self.directory / "sound").write_bytes(sound)
        colours, _ = self.write("a.avi", False, frames=40, size=(21, 10), rate=(30000, 1001))

        video, caps = avi_stream(self.directory / "a.avi", "video_0")
        self.assertRegex(caps, r"BGR,.*30000/1001.*width=\(int\)21, height=\(int\)10")
        rows = np.frombuffer(video, np.uint8).reshape(40, 10, 64)[..., :63]
        np.testing.assert_array_equal(rows.reshape(colours.shape)[..., ::-1], colours)

        audio, caps = avi_stream(self.directory / "a.avi", "audio_0")
        self.assertRegex(caps, r"S16LE.*channels=\(int\)2.*rate=\(int\)22050")
        samples = 40 * 22050 * 1001 // 30000
        self.assertEqual(audio, sound[:samples * 4])
        header = (self.directory / "a.avi").read_bytes().split(b"auds")[1]
        self.assertEqual(int.from_bytes(header[28:32], "little"), samples)

    def test_8_bit_frames(self):
        colours, indices = self.write("a.avi", True, frames=3, size=(21, 10), one_palette=True)
        video, _ = avi_stream(self.directory / "a.avi", "video_0")
        frames = np.frombuffer(video, np.uint8).reshape(3, -1)  # each is followed by its colour table
        np.testing.assert_array_equal(frames[:, :240].reshape(3, 10, 24)[..., :21], indices)
        np.testing.assert_array_equal(frames[0, 240:].reshape(256, 4)[indices][..., 2::-1], colours)

    def test_a_file_that_the_disk_cuts_short_is_a_failure(self):
        (self.directory / "sound").write_bytes(bytes(200000))
        self.write("a.avi", False, frames=10, size=(21, 10))
        whole = (self.directory / "a.avi").read_bytes()
        index, end = whole.rindex(b"idx1"), 8 + int.from_bytes(whole[4:8], "little")

        def write_again(room, status):
            self.run_program("write_output", "a.avi", 0, 10, 21, 10, 24, 15, 1, status=status, largest_file=room)

        for room in 100, whole.index(b"00db") + 20, index // 2, index, index + 8 + 16, end - 1:
            with self.subTest(room=room):
                write_again(room, status=1)
        write_again(len(whole), status=0)
        self.assertEqual((self.directory / "a.avi").read_bytes(), whole)


if harness.BUILD.name == "sanitize" or harness.is_emulated():
    del Avi  # its dialog needs windows
unittest.main()
