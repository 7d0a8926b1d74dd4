"""Builds the compiled part of the Python module cuesim with the project's own CMake build.

pyproject.toml holds the package's metadata; this file adds what setuptools cannot say there: the
version, read from project(VERSION) in CMakeLists.txt so the game, the simulator and the module share
one, and the extension cuesim._core, which CMake builds without GL (-DCUESIM_GL=OFF) from the same
core the game links.

The CMake build tree is build/pip in the source tree unless CUESIM_BUILD_DIR names another; it is
kept between runs, so pip install and a wheel built after it compile the core once. A tree configured
alike by hand (-DCUESIM_GL=OFF -DCUESIM_PYTHON=ON -DCUESIM_TESTS=OFF -DCUESIM_BENCH=OFF) can be named
there too. CMAKE_CXX_COMPILER_LAUNCHER (ccache, for one) is passed on when it is set.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent
TREE = Path(os.environ.get("CUESIM_BUILD_DIR") or SOURCE / "build" / "pip").resolve()


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"^project\(\s*cuesim\s+VERSION\s+([0-9.]+)", text, re.MULTILINE)
    if not found:
        sys.exit("setup.py: CMakeLists.txt has no project(cuesim VERSION ...) line")
    return found.group(1)


class CMakeExtension(Extension):
    """An extension whose sources CMake compiles: setuptools only places the result."""

    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        cmake = shutil.which("cmake")
        if cmake is None:
            sys.exit("setup.py: building cuesim needs CMake (Debian: cmake) and a C++20 compiler (g++)")
        tree = TREE
        options = ["-DCMAKE_BUILD_TYPE=Release", "-DCUESIM_GL=OFF", "-DCUESIM_PYTHON=ON", "-DCUESIM_TESTS=OFF",
                   "-DCUESIM_BENCH=OFF", f"-DPython_EXECUTABLE={sys.executable}"]
        launcher = os.environ.get("CMAKE_CXX_COMPILER_LAUNCHER")
        if launcher:
            options.append(f"-DCMAKE_CXX_COMPILER_LAUNCHER={launcher}")
        if shutil.which("ninja") and not (tree / "CMakeCache.txt").exists():
            options += ["-G", "Ninja"]
        jobs = str(self.parallel or os.cpu_count() or 1)
        subprocess.run([cmake, "-S", str(SOURCE), "-B", str(tree), *options], check=True)
        subprocess.run([cmake, "--build", str(tree), "--target", ext.target, "-j", jobs], check=True)
        built = next((tree / "python" / "cuesim").glob("_core*.so"), None)
        if built is None:
            sys.exit(f"setup.py: CMake built no cuesim/_core*.so under {tree}")
        destination = Path(self.get_ext_fullpath(ext.name))
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, destination)


# setuptools' own staging and its egg-info go beside the CMake tree, not among the sources.
(TREE / "setuptools").mkdir(parents=True, exist_ok=True)
setup(
    version=project_version(),
    options={"build": {"build_base": str(TREE / "setuptools")}, "egg_info": {"egg_base": str(TREE / "setuptools")}},
    ext_modules=[CMakeExtension("cuesim._core", target="cuesim_core")],
    cmdclass={"build_ext": CMakeBuild},
)
