# Types of cuesim.env. The spaces are gymnasium's Box when gymnasium is installed, the module's own
# Box otherwise; both have the members typed here.
from typing import Any, ClassVar

import numpy as np
import numpy.typing as npt

from . import ShotResult, Table

__all__ = ["PoolEnv", "PoolAECEnv", "Box", "REWARD_POT", "REWARD_FOUL", "REWARD_WIN", "REWARD_LOSS",
           "OBSERVATION_SIZE"]

REWARD_POT: float
REWARD_FOUL: float
REWARD_WIN: float
REWARD_LOSS: float
OBSERVATION_SIZE: int

_Observation = npt.NDArray[np.float32]

class Box:
    dtype: np.dtype[Any]
    shape: tuple[int, ...]
    low: npt.NDArray[Any]
    high: npt.NDArray[Any]
    def __init__(self, low: npt.ArrayLike, high: npt.ArrayLike, shape: tuple[int, ...] | None = None,
                 dtype: npt.DTypeLike = ..., seed: int | None = None) -> None: ...
    @property
    def np_random(self) -> np.random.Generator: ...
    def seed(self, seed: int | None = None) -> list[int | None]: ...
    def sample(self) -> npt.NDArray[Any]: ...
    def contains(self, x: object) -> bool: ...
    def __contains__(self, x: object) -> bool: ...

def observe(table: Table) -> _Observation: ...
def shot_reward(result: ShotResult) -> float: ...

class PoolEnv:
    metadata: ClassVar[dict[str, Any]]
    render_mode: ClassVar[None]
    opponent: int | None
    max_shots: int
    noise: float
    action_space: Box
    observation_space: Box
    np_random: np.random.Generator
    table: Table | None
    def __init__(self, opponent: int | None = 3, max_shots: int = 200, noise: float = 0.0,
                 rules: None = None) -> None: ...
    def reset(self, seed: int | None = None,
              options: dict[str, Any] | None = None) -> tuple[_Observation, dict[str, Any]]: ...
    def step(self, action: npt.ArrayLike) -> tuple[_Observation, float, bool, bool, dict[str, Any]]: ...
    def render(self) -> None: ...
    def close(self) -> None: ...
    @property
    def unwrapped(self) -> PoolEnv: ...

class PoolAECEnv:
    metadata: ClassVar[dict[str, Any]]
    render_mode: ClassVar[None]
    max_shots: int
    noise: float
    possible_agents: list[str]
    agents: list[str]
    agent_selection: str | None
    rewards: dict[str, float]
    terminations: dict[str, bool]
    truncations: dict[str, bool]
    infos: dict[str, dict[str, Any]]
    np_random: np.random.Generator
    table: Table | None
    def __init__(self, max_shots: int = 400, noise: float = 0.0) -> None: ...
    def observation_space(self, agent: str) -> Box: ...
    def action_space(self, agent: str) -> Box: ...
    @property
    def num_agents(self) -> int: ...
    @property
    def max_num_agents(self) -> int: ...
    def reset(self, seed: int | None = None, options: dict[str, Any] | None = None) -> None: ...
    def observe(self, agent: str) -> _Observation: ...
    def last(self, observe: bool = True) -> tuple[_Observation | None, float, bool, bool, dict[str, Any]]: ...
    def step(self, action: npt.ArrayLike | None) -> None: ...
    def render(self) -> None: ...
    def close(self) -> None: ...
