"""Eight-ball as reinforcement-learning environments: PoolEnv in the Gymnasium API (one agent against
the computer player, or practising alone) and PoolAECEnv in PettingZoo's AEC convention (two agents
taking turns). Neither needs gymnasium or pettingzoo; PoolEnv subclasses gymnasium.Env and uses its
Box spaces when gymnasium is installed, and small Box spaces of its own otherwise.

Action (Box, float64, shape (4,)): [angle, speed, x, y]. angle in degrees (-180 to 180, as
Table.aim takes it: from the cue ball to the stick), speed in m/s (0 to MAX_SPEED); x, y (metres) is
where the cue ball goes while it is in hand (head area: HEAD_LINE_X to HAND_MAX_X, |y| up to
HAND_MAX_ABS_Y) and is ignored otherwise. A spot the rules refuse (over a ball or a corner pocket)
leaves the cue ball where the rules put it (info["placed"] is then False). An action outside the
action space raises ValueError naming the component.

Observation (Box, float32, shape (OBSERVATION_SIZE,)): the 16 balls' (x, y) in metres (32 values,
ball 0 first; a ball off the table reads (0, 0)), then 16 on-table flags (1.0 or 0.0), then the
standing: the player to move (0 or 1), player 0's group (0 open, 1 solids, 2 stripes), the fouls in a
row of players 0 and 1 (counted up to 9), and 1.0 while the cue ball is in hand.

Rewards, per shot, to the shooter: REWARD_WIN (10) for a won game, REWARD_LOSS (-10) for a lost one;
otherwise REWARD_POT (1) when a ball the shooter may play dropped, plus REWARD_FOUL (-1) for a foul.
When a shot decides the game, the other player gets the opposite of the shooter's win or loss.
"""

import math

import numpy as np

from . import MAX_SPEED, Table, _core

__all__ = ["PoolEnv", "PoolAECEnv", "Box", "REWARD_POT", "REWARD_FOUL", "REWARD_WIN", "REWARD_LOSS",
           "OBSERVATION_SIZE"]

REWARD_POT = 1.0
REWARD_FOUL = -1.0
REWARD_WIN = 10.0
REWARD_LOSS = -10.0
OBSERVATION_SIZE = 16 * 2 + 16 + 5
_EDGE = 0.1  # metres beyond the cushions a falling ball's centre may read
# Without the three-fouls rule fouls in a row have no bound; the observation counts up to this many.
_MAX_FOULS = 9.0


class Box:
    """A box of real vectors, as gymnasium.spaces.Box: shape, dtype, low and high (arrays of the
    shape), sample() uniformly within, contains(x), seed(seed)."""

    def __init__(self, low, high, shape=None, dtype=np.float32, seed=None):
        self.dtype = np.dtype(dtype)
        shape = np.shape(low) if shape is None else tuple(shape)
        self.shape = shape
        self.low = np.broadcast_to(np.asarray(low, dtype=self.dtype), shape).copy()
        self.high = np.broadcast_to(np.asarray(high, dtype=self.dtype), shape).copy()
        self._random = np.random.default_rng(seed)

    @property
    def np_random(self):
        return self._random

    def seed(self, seed=None):
        """Re-seeds the sampling; returns [seed] as gymnasium does."""
        self._random = np.random.default_rng(seed)
        return [seed]

    def sample(self):
        return self._random.uniform(self.low, self.high).astype(self.dtype)

    def contains(self, x):
        try:
            array = np.asarray(x)
        except (TypeError, ValueError):
            return False
        if array.shape != self.shape or not np.can_cast(array.dtype, self.dtype, casting="same_kind"):
            return False
        array = array.astype(self.dtype)
        return bool(np.all(np.isfinite(array)) and np.all(array >= self.low) and np.all(array <= self.high))

    __contains__ = contains

    def __repr__(self):
        return f"Box({self.low.min()}, {self.high.max()}, {self.shape}, {self.dtype})"


try:
    import gymnasium as _gymnasium

    _Base = _gymnasium.Env
    _BoxType = _gymnasium.spaces.Box
except ImportError:
    _gymnasium = None
    _Base = object
    _BoxType = Box


def _spaces():
    low = np.array([-180.0, 0.0, _core.HEAD_LINE_X, -_core.HAND_MAX_ABS_Y])
    high = np.array([180.0, MAX_SPEED, _core.HAND_MAX_X, _core.HAND_MAX_ABS_Y])
    action = _BoxType(low=low, high=high, dtype=np.float64)
    x = _core.TABLE_HALF_LENGTH + _EDGE
    y = _core.TABLE_HALF_WIDTH + _EDGE
    observation_low = np.concatenate([np.tile([-x, -y], 16), np.zeros(16), np.zeros(5)]).astype(np.float32)
    observation_high = np.concatenate([np.tile([x, y], 16), np.ones(16), [1.0, 2.0, _MAX_FOULS, _MAX_FOULS, 1.0]])
    observation = _BoxType(low=observation_low, high=observation_high.astype(np.float32), dtype=np.float32)
    return action, observation


def observe(table):
    """The observation of a table, as both environments give it."""
    on = table.on_table
    positions = np.where(on[:, None], table.positions, 0.0)
    match = table.match
    group = 0 if match.groups is None else (1 if match.groups[0] == "solids" else 2)
    standing = [match.player, group, min(match.fouls[0], _MAX_FOULS), min(match.fouls[1], _MAX_FOULS), 1.0 if match.phase == "placing" else 0.0]
    observation = np.concatenate([positions.reshape(-1), on.astype(float), standing]).astype(np.float32)
    x = _core.TABLE_HALF_LENGTH + _EDGE
    y = _core.TABLE_HALF_WIDTH + _EDGE
    observation[0:32:2] = np.clip(observation[0:32:2], -x, x)
    observation[1:32:2] = np.clip(observation[1:32:2], -y, y)
    return observation


def shot_reward(result):
    """The shooter's reward for one ShotResult."""
    if result.won:
        return REWARD_WIN
    if result.lost:
        return REWARD_LOSS
    return (REWARD_POT if result.potted_legal else 0.0) + (REWARD_FOUL if result.foul else 0.0)


def _action(action, space):
    """The action as four floats inside the action space, or a ValueError naming what is wrong."""
    try:
        array = np.asarray(action, dtype=float)
    except (TypeError, ValueError):
        raise ValueError(f"action must be four numbers [angle, speed, x, y], not {action!r:.60}") from None
    if array.shape != (4,):
        raise ValueError(f"action must have shape (4,) [angle, speed, x, y], not {array.shape}")
    for value, low, high, name in zip(array, space.low, space.high, ("angle", "speed", "x", "y")):
        if not (math.isfinite(value) and low <= value <= high):
            raise ValueError(f"action {name} {value!r} is outside {float(low)!r}..{float(high)!r}")
    return array


def _play(table, action, noise, random):
    """Places the cue ball in hand when it is, then plays the shot; returns (result, placed)."""
    angle, speed, x, y = (float(value) for value in action)
    placed = True
    if table.phase == "placing":
        try:
            table.place(x, y)
        except ValueError:
            placed = False
            spot = table.positions[0]
            table.place(float(spot[0]), float(spot[1]))
    seed = int(random.integers(2**32)) if noise else 0
    return table.shot(angle, speed, noise=noise, seed=seed), placed


def _rack(random, options):
    """The table an episode starts from: options["table"] (a copy), or a new rack seeded from random."""
    options = options or {}
    unknown = set(options) - {"table"}
    if unknown:
        raise ValueError(f"reset: unknown options {sorted(unknown)}; the only one is 'table'")
    table = options.get("table")
    if table is None:
        return Table(seed=int(random.integers(2**32)))
    if not isinstance(table, Table):
        raise ValueError(f"reset: options['table'] must be a cuesim.Table, not {table!r:.60}")
    if table.phase not in ("aiming", "placing"):
        raise ValueError(f"reset: options['table'] is {table.phase}, not ready for a shot")
    return table.copy()


class PoolEnv(_Base):  # type: ignore[misc,valid-type]
    """One agent plays eight-ball as player 0, in the Gymnasium API.

    opponent: the computer player's level (1 to PLANNER_LEVELS) for player 1, whose shots run inside
    step() until the agent is to play again or the game is over; None for practice, where the agent
    plays every shot of both players and each step's reward is the shooter's. max_shots: the agent's
    shots per episode before it is truncated. noise: the agent's hand errors (as Table.shot's
    noise=), drawn from the episode's seed. reset(options={"table": table}) starts from a copy of
    the given position instead of a new rack.

    step returns info with "results" (the ShotResults of the shots the step played, the agent's
    first), "placed" (whether the cue ball went where the action said, when it was in hand) and
    "shots" (the agent's shots so far). env.table is the game (do not change it during an episode).
    """

    metadata = {"render_modes": []}
    render_mode = None

    def __init__(self, opponent=3, max_shots=200, noise=0.0, rules=None):
        if opponent is not None and (isinstance(opponent, bool) or not isinstance(opponent, int)
                                     or not 1 <= opponent <= _core.PLANNER_LEVELS):
            raise ValueError(f"opponent must be a level 1..{_core.PLANNER_LEVELS} or None, not {opponent!r}")
        if isinstance(max_shots, bool) or not isinstance(max_shots, int) or max_shots < 1:
            raise ValueError(f"max_shots must be a positive integer, not {max_shots!r}")
        if not isinstance(noise, (int, float)) or not 0.0 <= noise <= _core.MAX_NOISE:
            raise ValueError(f"noise must be within 0..{_core.MAX_NOISE}, not {noise!r}")
        if rules is not None:
            raise ValueError("rules: the environments play the default rules")
        self.opponent = opponent
        self.max_shots = max_shots
        self.noise = float(noise)
        self.action_space, self.observation_space = _spaces()
        self.np_random = np.random.default_rng()
        self.table = None
        self._shots = 0
        self._done = True

    def reset(self, seed=None, options=None):
        if seed is not None:
            self.np_random = np.random.default_rng(seed)
            self.action_space.seed(seed)
        self.table = _rack(self.np_random, options)
        self._shots = 0
        self._done = False
        results = self._opponent_turns() if self.opponent is not None else []
        return observe(self.table), {"results": tuple(results), "placed": True, "shots": 0}

    def step(self, action):
        if self._done or self.table is None:
            raise ValueError("step: the episode is over; call reset()")
        action = _action(action, self.action_space)
        result, placed = _play(self.table, action, self.noise, self.np_random)
        self._shots += 1
        results = [result]
        reward = shot_reward(result)
        if self.opponent is not None:
            later = self._opponent_turns()
            results += later
            for other in later:
                if other.won or other.lost:
                    reward += REWARD_LOSS if other.won else REWARD_WIN
        terminated = self.table.phase == "game_over"
        truncated = not terminated and self._shots >= self.max_shots
        self._done = terminated or truncated
        return observe(self.table), float(reward), terminated, truncated, \
            {"results": tuple(results), "placed": placed, "shots": self._shots}

    def _opponent_turns(self):
        """The computer's shots while it is player 1's turn."""
        results = []
        while self.table.phase in ("aiming", "placing") and self.table.player == 1:
            plan = self.table.plan(level=self.opponent, seed=int(self.np_random.integers(2**32)))
            if plan.place is not None:
                self.table.place(*plan.place)
            results.append(self.table.shot(plan.angle, plan.speed))
        return results

    def render(self):
        return None

    def close(self):
        pass

    @property
    def unwrapped(self):
        return self


class PoolAECEnv:
    """Two agents, "player_0" and "player_1", take turns in PettingZoo's AEC convention: the agent in
    agent_selection acts with step(action); last() gives its observation, its reward since it last
    acted, termination, truncation and info. rewards holds the last step's rewards, terminations and
    truncations each agent's end (at the game's end, or after max_shots shots in all). A finished
    agent must step(None) once, which removes it from agents. Spaces, observation and rewards as in
    PoolEnv (the observation is the same for both; its standing says whose turn it is)."""

    metadata = {"render_modes": [], "name": "cuesim_pool_v0", "is_parallelizable": False}
    render_mode = None

    def __init__(self, max_shots=400, noise=0.0):
        if isinstance(max_shots, bool) or not isinstance(max_shots, int) or max_shots < 1:
            raise ValueError(f"max_shots must be a positive integer, not {max_shots!r}")
        self.max_shots = max_shots
        self.noise = float(noise)
        self.possible_agents = ["player_0", "player_1"]
        self._action_space, self._observation_space = _spaces()
        self.np_random = np.random.default_rng()
        self.table = None
        self.agents = []
        self.agent_selection = None
        self.rewards = {}
        self._cumulative_rewards = {}
        self.terminations = {}
        self.truncations = {}
        self.infos = {}
        self._shots = 0

    def observation_space(self, agent):
        self._known(agent)
        return self._observation_space

    def action_space(self, agent):
        self._known(agent)
        return self._action_space

    @property
    def num_agents(self):
        return len(self.agents)

    @property
    def max_num_agents(self):
        return len(self.possible_agents)

    def reset(self, seed=None, options=None):
        if seed is not None:
            self.np_random = np.random.default_rng(seed)
            self._action_space.seed(seed)
        self.table = _rack(self.np_random, options)
        self.agents = list(self.possible_agents)
        self.rewards = {agent: 0.0 for agent in self.agents}
        self._cumulative_rewards = {agent: 0.0 for agent in self.agents}
        self.terminations = {agent: False for agent in self.agents}
        self.truncations = {agent: False for agent in self.agents}
        self.infos = {agent: {} for agent in self.agents}
        self._shots = 0
        self.agent_selection = self.possible_agents[self.table.player]

    def observe(self, agent):
        self._known(agent)
        return observe(self.table)

    def last(self, observe=True):
        agent = self.agent_selection
        return (self.observe(agent) if observe else None, self._cumulative_rewards[agent],
                self.terminations[agent], self.truncations[agent], self.infos[agent])

    def step(self, action):
        agent = self.agent_selection
        if agent is None:
            raise ValueError("step: no agent is left; call reset()")
        if self.terminations[agent] or self.truncations[agent]:
            if action is not None:
                raise ValueError(f"step: {agent} is done; its only action is None")
            self._remove(agent)
            return
        action = _action(action, self._action_space)
        self._cumulative_rewards[agent] = 0.0
        result, placed = _play(self.table, action, self.noise, self.np_random)
        self._shots += 1
        other = self.possible_agents[1 - self.possible_agents.index(agent)]
        self.rewards = {name: 0.0 for name in self.agents}
        self.rewards[agent] = shot_reward(result)
        if result.won or result.lost:
            self.rewards[other] = REWARD_LOSS if result.won else REWARD_WIN
        for name in self.agents:
            self._cumulative_rewards[name] += self.rewards[name]
        terminated = self.table.phase == "game_over"
        truncated = not terminated and self._shots >= self.max_shots
        for name in self.agents:
            self.terminations[name] = terminated
            self.truncations[name] = truncated
            self.infos[name] = {"result": result, "placed": placed, "shots": self._shots}
        if terminated or truncated:
            # The finished agents leave one by one, each with a step(None), the one who shot last first.
            self.agent_selection = agent
        else:
            self.agent_selection = self.possible_agents[self.table.player]

    def _remove(self, agent):
        self.agents.remove(agent)
        del self.rewards[agent], self._cumulative_rewards[agent], self.terminations[agent]
        del self.truncations[agent], self.infos[agent]
        self.agent_selection = self.agents[0] if self.agents else None

    def _known(self, agent):
        if agent not in self.possible_agents:
            raise ValueError(f"unknown agent {agent!r}; the agents are {self.possible_agents}")

    def render(self):
        return None

    def close(self):
        pass
