"""An installed copy serves the example and the host that the README shows."""

import re
import subprocess
import unittest

from PIL import Image, ImageStat

import harness

PROCESSOR = "i686" if harness.BUILD.name == "win32" else "x86_64"


class Installed(harness.InScratchDirectory):
    def setUp(self):
        super().setUp()
        self.prefix = self.directory / "prefix"
        self.call("cmake", "--install", harness.BUILD, "--prefix", self.prefix)

    def call(self, *command):
        result = subprocess.run(command, cwd=self.directory, capture_output=True, text=True, check=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_example_builds_with_the_package(self):
        self.call("cmake", "-G", "Ninja", "-S", harness.SOURCE / "examples" / "zorconv", "-B", "build",
                  "--toolchain", harness.SOURCE / "cmake" / f"mingw-{PROCESSOR}.cmake",
                  f"-DCMAKE_PREFIX_PATH={self.prefix}", f"-DCMAKE_RUNTIME_OUTPUT_DIRECTORY={self.prefix / 'bin'}")
        self.call("cmake", "--build", "build")
        self.assertIn("usage: zorconv", self.run_program(self.prefix / "bin" / "zorconv", status=2))

    def test_the_host_in_the_readme_converts_a_movie(self):
        (source,) = re.findall(r"```c\n(.*?)```", (harness.SOURCE / "README.md").read_text(), re.DOTALL)
        (self.directory / "host.c").write_text(source)
        self.call(f"{PROCESSOR}-w64-mingw32-gcc-posix", "-std=c99", "-Wall", "-Wextra", "-Werror", "host.c",
                  "-Iprefix/include", "-Lprefix/lib", "-lzorutil", "-o", "prefix/bin/host.exe")
        (self.directory / "landscape.vsk").symlink_to(harness.SOURCE / "samples" / "landscape.vsk")
        self.run_program(self.prefix / "bin" / "host")

        stills = sorted(self.directory.glob("frame*.png"))
        self.assertEqual(len(stills), 5)
        with Image.open(stills[-1]) as image:
            self.assertEqual(image.width, 320)
            self.assertGreater(min(ImageStat.Stat(image).stddev), 10)  # a picture, not one colour


unittest.main()
