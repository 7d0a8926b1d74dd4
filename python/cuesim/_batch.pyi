# Grids of shots on threads, processes or a Dask cluster (the package's own helper).
from typing import Any, Sequence

import numpy as np
import numpy.typing as npt

from . import Table

def available_cores() -> int: ...
def run_grids(tables: Sequence[Table], angles: npt.NDArray[np.float64], speeds: npt.NDArray[np.float64],
              step: float, processes: int | None = None, progress: Any = None, client: Any = None,
              threads: int | None = None, noise: float = 0.0, seed: int = 0,
              paired: bool = False) -> list[dict[str, npt.NDArray[Any]]]: ...
