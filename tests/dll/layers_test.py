"""Includes point downwards, front ends reach one another through interfaces only, and the system's headers
stay in their folders."""

import posixpath
import re
import unittest

import harness

SRC = harness.SOURCE / "src"
FRONT_ENDS = ["gfile", "sfile", "ogfile", "csfile"]
LAYERS = [" ".join(FRONT_ENDS), "formats", "vesk", "glint", "audio", "pixels", "ui", "core", "os"]
DEPTH = {folder: depth for depth, layer in enumerate(LAYERS) for folder in layer.split()}
WITH_WINDOWS = r"os/|ui/|formats/(avi|directshow)/|formats/quicktime/idle_window|formats/stills/system_codecs"


def named(path, quote, name):
    """The file that an include names, as a path below src/: a quoted name that is found beside the including
    file, or that climbs out of its folder, is that file's; any other is found on the include path."""
    beside = path.parent / name
    climbs = posixpath.normpath(name).split("/")[0] == ".."
    if quote == '"' and (beside.is_file() or climbs):
        return posixpath.relpath(posixpath.normpath(beside.as_posix()), SRC.as_posix())
    return name


def includes():
    for path in sorted([*SRC.rglob("*.h"), *SRC.rglob("*.cpp")]):
        for quote, name in re.findall(r'^#include ([<"])(.+)[>"]', path.read_text(), re.MULTILINE):
            yield path.relative_to(SRC).as_posix(), named(path, quote, name)


class Layers(unittest.TestCase):
    def test_includes_point_downwards(self):
        upwards = [(file, name) for file, name in includes()
                   if DEPTH.get(name.split("/")[0], len(LAYERS)) < DEPTH[file.split("/")[0]]]
        self.assertEqual(upwards, [])

    def test_front_ends_reach_one_another_through_their_interfaces(self):
        crossing = [(file, name) for file, name in includes()
                    if name.split("/")[0] in FRONT_ENDS and file.split("/")[0] in FRONT_ENDS
                    and name.split("/")[0] != file.split("/")[0] and name.split("/", 1)[1] != "interface.h"]
        self.assertEqual(crossing, [])

    def test_windows_header_stays_in_its_folders(self):
        users = [file for file, name in includes() if name == "windows.h"]
        self.assertIn("os/heap.cpp", users)
        self.assertEqual([file for file in users if not re.match(WITH_WINDOWS, file)], [])


unittest.main()
