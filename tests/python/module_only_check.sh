#!/usr/bin/env bash
# The researcher's build: with -DCUESIM_GL=OFF the project configures even where CMake may not find
# OpenGL or GLUT, builds the core, the simulator and the Python module, links nothing of GL, and the
# module plays a shot the way the full build's module plays it.
#   module_only_check.sh SOURCE_DIR WORK_DIR PYTHON
set -euo pipefail
source=$1
work=$2
python=$3
rm -rf "$work"
cmake -S "$source" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCUESIM_GL=OFF -DCUESIM_PYTHON=ON \
    -DCUESIM_TESTS=OFF -DCUESIM_BENCH=OFF \
    -DPython_EXECUTABLE="$python" -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON -DCMAKE_DISABLE_FIND_PACKAGE_GLUT=ON \
    >"$work.configure.log" 2>&1 || { cat "$work.configure.log"; exit 1; }
cmake --build "$work" -j "$(nproc)" --target cuesim_python cuesim-sim >"$work.build.log" 2>&1 ||
    { tail -n 40 "$work.build.log"; exit 1; }
if grep -E -- '-l(GL|GLU|glut)\b|lib(GL|GLU|glut)\.so' "$work/build.ninja"; then
    echo "FAIL: the module-only build links GL"
    exit 1
fi
for target in cuesim-window gl gl_tests; do
    if ninja -C "$work" -t targets all | grep -q "^$target:"; then
        echo "FAIL: the module-only build has the target $target"
        exit 1
    fi
done
PYTHONPATH="$work/python" "$python" - <<'PY'
import cuesim
table = cuesim.Table(seed=42)
result = table.shot(angle=table.aim_angle, speed=5.0)
assert result.steps == 1714, result.steps
print("module-only build: ok,", result.steps, "steps")
PY
