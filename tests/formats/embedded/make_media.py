"""Links small Windows programs with string tables. Each is padded to the offset at which tests append a movie."""

import pathlib
import subprocess
import sys

OFFSET = 20001

# Strings 0 to 15 are block 1, strings 16 to 31 block 2.
PROGRAMS = {
    "second-block": ("i686", {1: "not here:64", 17: "Note: nothing", 18: f"movie:{OFFSET}b or :7"}),
    "first-block": ("x86_64", {3: f":{OFFSET}"}),
    "no-offset": ("i686", {1: f"hidden by block 2:{OFFSET}", 16: f"Size: {OFFSET}:"}),
    "no-strings": ("i686", {}),
}

directory = pathlib.Path(sys.argv[1])
for name, (machine, strings) in PROGRAMS.items():
    program, resources = directory / f"{name}.exe", directory / f"{name}.o"
    table = "".join(f'STRINGTABLE {{ {number} "{text}" }}\n' for number, text in strings.items())
    subprocess.run([f"{machine}-w64-mingw32-windres", "-O", "coff", "-o", resources],
                   input=table + '1 RCDATA { "data" }', text=True, check=True)
    subprocess.run([f"{machine}-w64-mingw32-gcc-posix", "-s", "-o", program, resources, "-xc", "-"],
                   input="int main(void) { return 0; }", text=True, check=True)
    assert program.stat().st_size <= OFFSET
    program.write_bytes(program.read_bytes().ljust(OFFSET, b"\0"))
