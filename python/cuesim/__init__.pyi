# Types of the cuesim package. Arrays are numpy arrays of the shapes the docstrings state; matplotlib
# axes, tqdm bars and Dask clients are typed loosely, since the package runs without them.
from dataclasses import dataclass
from typing import Any, Callable, ClassVar, Collection, Iterable, Mapping

import numpy as np
import numpy.typing as npt

__all__ = ["Table", "ShotResult", "Trajectory", "Match", "GridResult", "Plan", "evaluate", "RULES", "PHASES",
           "MESSAGES", "MESSAGE_CODES", "BALL_RADIUS", "TABLE_LENGTH", "TABLE_WIDTH", "POCKETS", "MAX_SPEED",
           "MAX_STEP", "MIN_STEP", "MAX_SHOT_TIME", "MAX_SAMPLES", "PLANNER_LEVELS", "NO_MESSAGE", "MAX_NOISE",
           "random_table"]
__version__: str

_Floats = npt.NDArray[np.float64]
_Ints = npt.NDArray[np.int_]
_Bools = npt.NDArray[np.bool_]
_Reals = float | int | np.integer[Any] | np.floating[Any]
# A rule selection: names mapped to on/off, or the names to switch on.
_Rules = Mapping[str, bool] | Collection[str]

RULES: dict[str, int]
PHASES: tuple[str, str, str, str]
MESSAGES: tuple[str, ...]
MESSAGE_CODES: dict[int, str]
BALL_RADIUS: float
TABLE_LENGTH: float
TABLE_WIDTH: float
POCKETS: tuple[tuple[float, float, float], ...]
MAX_SPEED: float
PLANNER_LEVELS: int
MAX_STEP: float
DEFAULT_STEP: float
MAX_SHOT_TIME: float
MIN_STEP: float
MAX_SAMPLES: int
NO_MESSAGE: int
MAX_NOISE: float

@dataclass(frozen=True)
class Match:
    phase: str
    player: int
    groups: tuple[str, str] | None
    fouls: tuple[int, int]
    target_pockets: tuple[int, int]
    must_cross: bool
    rules: dict[str, bool]
    message: int
    message_text: str | None
    aim_angle: float
    placement_valid: bool
    clock: float

@dataclass(frozen=True, eq=False)
class Trajectory:
    times: _Floats
    positions: _Floats
    on_table: _Bools
    __hash__: ClassVar[None]  # type: ignore[assignment]

@dataclass(frozen=True, eq=False)
class ShotResult:
    steps: int
    time: float
    shooter: int
    dropped: tuple[tuple[int, int], ...]
    first_contact: int | None
    cue_cushions: int
    message: int
    message_text: str | None
    foul: bool
    game_over: bool
    winner: int | None
    next_player: int
    phase: str
    dropped_through: tuple[tuple[int, int], ...]
    raw_first_contact: int | None
    potted_legal: bool
    keeps_turn: bool
    won: bool
    lost: bool
    trajectory: Trajectory | None = None
    def __hash__(self) -> int: ...

@dataclass(frozen=True, eq=False)
class GridResult:
    angles: _Floats
    speeds: _Floats
    steps: _Ints
    pocketed: _Ints
    first_contact: _Ints
    cushions: _Ints
    message: _Ints
    next_player: _Ints
    phase: _Ints
    cue_x: _Floats
    cue_y: _Floats
    raw_first_contact: _Ints
    winner: _Ints
    potted_legal: _Bools
    positions: _Floats
    drop_pockets: _Ints
    drop_mouths: _Ints
    foul: _Bools
    keeps_turn: _Bools
    won: _Bools
    lost: _Bools
    __hash__: ClassVar[None]  # type: ignore[assignment]
    @property
    def game_over(self) -> _Bools: ...
    def dropped(self, ball: int) -> _Bools: ...
    @property
    def paired(self) -> bool: ...
    def to_frame(self) -> Any: ...

@dataclass(frozen=True)
class Plan:
    angle: float
    speed: float
    place: tuple[float, float] | None
    target_ball: int | None
    target_pocket: int | None
    value: float
    simulations: int

class Table:
    def __init__(self, rules: _Rules | None = None, seed: int | None = None,
                 balls: Mapping[int, tuple[float, float]] | None = None, player: int = 0,
                 groups: tuple[str, str] | None = None, fouls: tuple[int, int] = (0, 0),
                 target_pockets: tuple[int, int] = (0, 0), must_cross: bool | None = None,
                 in_hand: bool = False) -> None: ...
    @property
    def positions(self) -> _Floats: ...
    @property
    def velocities(self) -> _Floats: ...
    @property
    def on_table(self) -> _Bools: ...
    @property
    def falling(self) -> _Bools: ...
    @property
    def pockets(self) -> _Ints: ...
    @property
    def fall_progress(self) -> _Floats: ...
    @property
    def fall_speeds(self) -> _Floats: ...
    @property
    def orientations(self) -> _Floats: ...
    @property
    def events(self) -> dict[str, Any]: ...
    @property
    def match(self) -> Match: ...
    @property
    def phase(self) -> str: ...
    @property
    def player(self) -> int: ...
    @property
    def aim_angle(self) -> float: ...
    @property
    def rules(self) -> dict[str, bool]: ...
    def legal_balls(self) -> tuple[int, ...]: ...
    def set_rules(self, rules: _Rules) -> None: ...
    def aim(self, angle: _Reals) -> None: ...
    def shoot(self, speed: _Reals, angle: _Reals | None = None) -> None: ...
    def run(self, step: _Reals = ..., trajectory: bool = False, every: int = 1) -> ShotResult: ...
    def shot(self, angle: _Reals, speed: _Reals, step: _Reals = ..., trajectory: bool = False,
             every: int = 1, noise: _Reals = 0.0, seed: int = 0) -> ShotResult: ...
    def place(self, x: _Reals, y: _Reals) -> tuple[float, float]: ...
    def plan(self, level: int = ..., seed: int = 0, noise: float | None = None) -> Plan: ...
    def aim_at(self, ball: int, pocket: int) -> float | None: ...
    def shots(self, angles: npt.ArrayLike, speeds: npt.ArrayLike, step: _Reals = ..., processes: int | None = None,
              progress: bool | None = None, client: Any = None, threads: int | None = None,
              noise: _Reals = 0.0, seed: int = 0) -> GridResult: ...
    def batch(self, angles: npt.ArrayLike, speeds: npt.ArrayLike, step: _Reals = ..., processes: int | None = None,
              progress: bool | Callable[[int], object] | None = None, client: Any = None,
              threads: int | None = None, noise: _Reals = 0.0, seed: int = 0) -> GridResult: ...
    def plot(self, ax: Any = None, trajectory: Trajectory | ShotResult | None = None, numbers: bool = True,
             title: str | None = None, scale: bool = True) -> Any: ...
    def copy(self) -> Table: ...
    def __copy__(self) -> Table: ...
    def __deepcopy__(self, memo: object) -> Table: ...
    def __eq__(self, other: object) -> bool: ...
    __hash__: ClassVar[None]  # type: ignore[assignment]
    def __getstate__(self) -> dict[str, Any]: ...
    def __setstate__(self, saved: dict[str, Any]) -> None: ...

def evaluate(tables: Iterable[Table], angles: npt.ArrayLike, speeds: npt.ArrayLike, step: _Reals = ...,
             processes: int | None = None, progress: bool | Callable[[int], object] | None = None,
             client: Any = None, threads: int | None = None, noise: _Reals = 0.0, seed: int = 0,
             paired: bool = False) -> list[GridResult]: ...

def random_table(seed: int, balls: int = 7, groups: bool | tuple[str, str] | None = None, in_hand: bool = False,
                 player: int = 0, rules: _Rules | None = None, fouls: tuple[int, int] = (0, 0)) -> Table: ...
