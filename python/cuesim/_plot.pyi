# Drawing a table with matplotlib (the package's own helper).
from typing import Any

from . import Table, Trajectory

def plot_table(table: Table, ax: Any, trajectory: Trajectory | None, numbers: bool, title: str | None = None,
               scale: bool = True) -> Any: ...
