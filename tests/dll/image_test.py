"""The DLL as a loader sees it."""

import re
import subprocess
import unittest

import harness

DLL = harness.BUILD / "bin" / "zorutil.dll"
HEADERS = subprocess.check_output(["objdump", "-p", DLL], text=True)


class Image(unittest.TestCase):
    def test_exports_what_the_public_headers_declare(self):
        text = "".join(path.read_text() for path in (harness.SOURCE / "include" / "zorutil").glob("*.h"))
        declared = re.findall(r"^ZOR_API\([^)]*\)\s+(\w+)\(", text, re.MULTILINE)
        table = HEADERS.split("[Ordinal/Name Pointer] Table")[1].split("\n\n")[0]
        form = r"\] _(\w+)@\d+$" if "pei-i386" in HEADERS else r"\] (\w+)$"
        self.assertEqual(len(declared), table.count("]"))
        self.assertCountEqual(re.findall(form, table, re.MULTILINE), declared)

    def test_imports_only_system_libraries(self):
        system = {"kernel32", "user32", "gdi32", "msvcrt", "winmm", "avifil32", "msvfw32", "ole32", "oleaut32",
                  "windowscodecs"}
        imported = set(re.findall(r"DLL Name: (\w+)", HEADERS.lower().replace("dll name", "DLL Name")))
        self.assertIn("kernel32", imported)
        self.assertLessEqual(imported, system)

    def test_runs_no_constructor_at_load(self):
        symbols = subprocess.check_output(["objdump", "-t", DLL], text=True)
        self.assertIn("GFileOpen", symbols)
        self.assertEqual(re.findall(r"_GLOBAL__sub_I_\S+", symbols), [])


unittest.main()
