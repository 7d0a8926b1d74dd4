#!/usr/bin/env bash
# The package's types: mypy's stubtest compares the stubs (cuesim/*.pyi) with the module as built, so
# a name added to or dropped from the compiled core or the package without its stub fails here; then
# the examples must pass mypy --strict against those stubs.
#   types_check.sh SOURCE_DIR PACKAGE_PARENT_DIR PYTHON WORK_DIR
set -euo pipefail
source=$1
package_parent=$2
python=$3
work=$4
rm -rf "$work" && mkdir -p "$work"
export PYTHONPATH=$package_parent PYTHONDONTWRITEBYTECODE=1 MPLBACKEND=Agg
cd "$work"
"$python" -m mypy.stubtest --mypy-config-file "$source/pyproject.toml" \
    --allowlist "$source/python/stubtest_allowlist.txt" cuesim
"$python" -m mypy --config-file "$source/pyproject.toml" --cache-dir "$work/mypy-cache" --strict \
    "$source"/examples/*.py
rm -rf "$work"
