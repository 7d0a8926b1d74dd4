#!/usr/bin/env bash
# The module as researchers install it: pip install into a virtual environment, a wheel built with
# python3 -m build installed into a second one where the module's tests run against it, and
# pip uninstall. Both builds share one CMake tree (the module-only build's), so the core is not
# compiled again; the index is never asked, since Debian's packages satisfy every requirement.
#   package_check.sh SOURCE_DIR CMAKE_TREE WORK_DIR PYTHON
set -euo pipefail
source=$1
tree=$2
work=$3
python=$4
rm -rf "$work"
mkdir -p "$work"
cd "$work"
export CUESIM_BUILD_DIR=$tree PYTHONDONTWRITEBYTECODE=1 PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1
unset PYTHONPATH
started=$SECONDS
step() {
    echo "[$((SECONDS - started)) s] $*"
}

step "pip install into a virtual environment"
"$python" -m venv --system-site-packages venv
venv/bin/pip install -q --no-build-isolation "$source" >pip.log 2>&1 || { cat pip.log; exit 1; }
site=$(venv/bin/python -c 'import sysconfig; print(sysconfig.get_path("purelib"))')
venv/bin/python - "$site" <<'PY'
import importlib.metadata as metadata
import sys

import cuesim

site = sys.argv[1]
assert cuesim.__file__ == f"{site}/cuesim/__init__.py", cuesim.__file__
info = metadata.metadata("cuesim")
assert info["Version"] == cuesim.__version__, (info["Version"], cuesim.__version__)
assert info["License"] == "MIT", info["License"]
assert info.get_all("Requires-Dist")[0] == "numpy", info.get_all("Requires-Dist")
assert set(info.get_all("Provides-Extra")) == {"plots", "progress", "dask", "pandas"}, info.get_all("Provides-Extra")
files = {str(path) for path in metadata.files("cuesim")}
for needed in ("cuesim/py.typed", "cuesim/__init__.pyi", "cuesim/_core.pyi"):
    assert needed in files, f"the installation lacks {needed}"
table = cuesim.Table(seed=7)
assert table.shot(angle=table.aim_angle, speed=7.5).steps == 2478
print(f"installed cuesim {cuesim.__version__} in {site}")
PY

step "wheel with python3 -m build"
(cd "$source" && "$python" -m build --wheel --no-isolation --outdir "$work/dist" >"$work/build.log" 2>&1) ||
    { tail -n 40 build.log; exit 1; }
wheels=(dist/cuesim-*.whl)
[ ${#wheels[@]} -eq 1 ] && [ -f "${wheels[0]}" ] || { echo "FAIL: the build made ${wheels[*]}"; exit 1; }
echo "wheel: $(basename "${wheels[0]}")"

step "the wheel in a second virtual environment, with the module's tests but the slow grid ones"
"$python" -m venv --system-site-packages wheel-venv
wheel-venv/bin/pip install -q "${wheels[0]}" >>pip.log 2>&1 || { cat pip.log; exit 1; }
wheel_site=$(wheel-venv/bin/python -c 'import sysconfig; print(sysconfig.get_path("purelib"))')
[ "$(wheel-venv/bin/python -c 'import cuesim; print(cuesim.__file__)')" = "$wheel_site/cuesim/__init__.py" ] ||
    { echo "FAIL: the second environment does not import the wheel's cuesim"; exit 1; }
# Grids on threads, processes and clusters, and plots, take most of the suite's time and run the same
# compiled code as the rest; the build tree's test runs them.
wheel-venv/bin/python -m pytest -q -p no:cacheprovider "$source/tests/python" \
    --ignore="$source/tests/python/test_grids.py" --ignore="$source/tests/python/test_threads.py" \
    --ignore="$source/tests/python/test_cluster.py" --ignore="$source/tests/python/test_plot.py"

step "pip uninstall"
wheel-venv/bin/pip uninstall -q -y cuesim
if [ -e "$wheel_site/cuesim" ] || ls -d "$wheel_site"/cuesim-*.dist-info >/dev/null 2>&1; then
    echo "FAIL: pip uninstall left $(ls -d "$wheel_site"/cuesim*)"
    exit 1
fi
if wheel-venv/bin/python -c 'import cuesim' 2>/dev/null; then
    echo "FAIL: cuesim still imports after pip uninstall"
    exit 1
fi
step "package check: ok"
rm -rf "$work"
