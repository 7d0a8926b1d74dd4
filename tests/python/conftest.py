# The cuesim package under test comes from the build tree (PYTHONPATH, set by CTest), and the
# simulator program to compare with from CUESIM_SIM.
import os
import shutil

import pytest


@pytest.fixture(scope="session")
def simulator():
    path = os.environ.get("CUESIM_SIM") or shutil.which("cuesim-sim")
    if not path:
        pytest.skip("no cuesim-sim: set CUESIM_SIM to the built program")
    return path
