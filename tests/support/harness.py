"""What the Python tests share. They check the library with programs that others wrote."""

import os
import pathlib
import resource
import shutil
import signal
import subprocess
import unittest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ["ZORUTIL_BINARY_DIR"])
VECTORS = SOURCE / "tests" / "data" / "vectors"
WINE = SOURCE / "scripts" / "wine" / "run"


def is_emulated():
    """Whether this build's programs run without threads and windows."""
    return BUILD.name == "win32" and subprocess.run([WINE, "--native32"], check=False).returncode != 0


class InScratchDirectory(unittest.TestCase):
    """Gives each test an empty directory, self.directory, left in the build tree to look at."""

    def setUp(self):
        self.directory = BUILD / "scratch" / self.id().removeprefix("__main__.").replace(".", "-")
        shutil.rmtree(self.directory, ignore_errors=True)
        self.directory.mkdir(parents=True)

    def run_program(self, name, *arguments, status=0, largest_file=None):
        """Runs one of this build's programs there, expects that exit status and returns its output."""
        def limit_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # the write fails instead
            resource.setrlimit(resource.RLIMIT_FSIZE, (largest_file, largest_file))

        if largest_file and "ZORUTIL_WINE_SESSION" not in os.environ:
            self.skipTest("a Wine that the program starts would inherit the limit")
        program = BUILD / "bin" / name
        command = [program] if program.exists() else [WINE, program.with_suffix(".exe")]
        result = subprocess.run([*command, *map(str, arguments)], cwd=self.directory, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, errors="replace", timeout=240, check=False,
                                preexec_fn=limit_files if largest_file else None)
        self.assertEqual(result.returncode, status, result.stdout)
        return result.stdout
