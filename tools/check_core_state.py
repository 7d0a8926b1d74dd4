#!/usr/bin/env python3
"""Fails when an object of the core's folders holds mutable data at namespace scope.

A game is one value handed to every function that reads or writes it, so two games can run side by
side on any threads; a variable at namespace scope in those folders would be state outside the value.
Reads the symbol tables of the objects given (objdump -t) and lists every symbol in a writable data
section. Usage: check_core_state.py OBJECT...
"""
import os
import re
import subprocess
import sys

# The folders whose code a simulation step or a planned shot reaches.
CORE_FOLDERS = ("base", "physics", "match", "controls", "game", "planner")
# The other source folders: the nearest folder of either kind names an object's folder, so a checkout
# or build directory that happens to bear a core folder's name is not taken for one.
OTHER_FOLDERS = ("sim", "render", "overlay", "app", "python", "tools", "tests", "bench")
WRITABLE = (".data", ".bss", ".tdata", ".tbss")
# Read-only once the loader has relocated it, or made by the compiler (the personality routine's
# pointer) or a sanitizer (AddressSanitizer's one-definition markers).
EXEMPT_SECTIONS = (".data.rel.ro",)
EXEMPT_NAMES = ("DW.ref.", "__odr_asan.", "__asan_", "__sancov_", "__tsan_", "__ubsan_")


def folder_of(path):
    parts = os.path.normpath(path).split(os.sep)
    for part in reversed(parts[:-1]):
        if part in CORE_FOLDERS:
            return part
        if part in OTHER_FOLDERS:
            return None
    return None


# objdump -t: the value, seven flag columns, the section, the size and the name (".hidden" may stand
# before it); "O" among the flags marks a data object.
SYMBOL = re.compile(r"^[0-9a-f]+ (.{7}) (\S+)\s+[0-9a-f]+\s+(?:\.hidden )?(.*)$")


def mutable_symbols(path):
    table = subprocess.run(["objdump", "-t", "-C", path], check=True, capture_output=True, text=True).stdout
    for line in table.splitlines():
        match = SYMBOL.match(line)
        if not match:
            continue
        flags, section, name = match.groups()
        if "O" not in flags and section != "*COM*":
            continue
        writable = section == "*COM*" or any(section == w or section.startswith(w + ".") for w in WRITABLE)
        if not writable or section.startswith(EXEMPT_SECTIONS) or name.startswith(EXEMPT_NAMES):
            continue
        yield section, name


def main():
    problems = []
    checked = 0
    for path in sys.argv[1:]:
        folder = folder_of(path)
        if folder is None:
            continue
        checked += 1
        for section, name in mutable_symbols(path):
            problems.append(f"{folder}/{os.path.basename(path)}: {name} in {section}")
    print("\n".join(problems) if problems else f"no mutable data in the {checked} objects of {', '.join(CORE_FOLDERS)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
