#!/usr/bin/python3
"""Three agents in cuesim.env.PoolEnv against the computer at level 1: one that shoots at random, a
greedy one that plays the legal pot of one small grid around each ghost-ball aim, and the planner
itself; their returns per episode as a picture.

Usage: /usr/bin/python3 examples/agents.py [EPISODES] [PICTURE]   (default: 50, agents.png)
From the build tree: PYTHONPATH=build/python /usr/bin/python3 examples/agents.py 5
"""

import sys
from typing import Callable

import matplotlib

matplotlib.use("Agg")

import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import numpy.typing as npt  # noqa: E402

import cuesim  # noqa: E402
from cuesim.env import PoolEnv  # noqa: E402

Action = npt.NDArray[np.float64]
Agent = Callable[[PoolEnv], Action]
SPEEDS = np.array([2.0, 3.5, 5.0])


def action(angle: float, speed: float, place: tuple[float, float] | None) -> Action:
    x, y = place if place is not None else (1.0, 0.0)
    return np.array([angle, speed, x, y])


def random_agent(env: PoolEnv) -> Action:
    return np.asarray(env.action_space.sample(), dtype=np.float64)


def planner_agent(env: PoolEnv) -> Action:
    assert env.table is not None
    plan = env.table.plan(level=1)
    return action(plan.angle, plan.speed, plan.place)


def greedy_agent(env: PoolEnv) -> Action:
    """The first cell of one grid (around every ghost-ball aim at the legal balls) that keeps the turn
    or wins; with the cue ball in hand it leaves it where the rules put it."""
    assert env.table is not None
    table = env.table.copy()
    in_hand = table.phase == "placing"
    if in_hand:
        spot = table.positions[0]
        table.place(float(spot[0]), float(spot[1]))
    aims = [table.aim_at(ball, pocket) for ball in table.legal_balls() for pocket in range(1, 7)]
    angles = np.array([(a + offset + 180.0) % 360.0 - 180.0 for a in aims if a is not None
                       for offset in (-0.5, 0.0, 0.5)])
    if angles.size == 0:
        return action(table.aim_angle, 4.0, None)  # in hand, the default spot is where the rules put it
    grid = table.batch(angles, SPEEDS, threads=1)
    good = np.argwhere(grid.keeps_turn | grid.won)
    row, column = good[0] if len(good) else (1, 1)
    spot = table.positions[0]
    return action(float(angles[row]), float(SPEEDS[column]), (float(spot[0]), float(spot[1])) if in_hand else None)


def returns(agent: Agent, episodes: int) -> list[float]:
    env = PoolEnv(opponent=1, max_shots=60)
    env.action_space.seed(0)
    totals = []
    for episode in range(episodes):
        env.reset(seed=episode)
        total, done = 0.0, False
        while not done:
            _, reward, terminated, truncated, _ = env.step(agent(env))
            total += reward
            done = terminated or truncated
        totals.append(total)
    return totals


def main() -> None:
    episodes = int(sys.argv[1]) if len(sys.argv) > 1 else 50
    picture = sys.argv[2] if len(sys.argv) > 2 else "agents.png"
    agents: dict[str, Agent] = {"random": random_agent, "greedy grid": greedy_agent, "planner": planner_agent}
    figure, axes = plt.subplots(figsize=(7, 4))
    for name, agent in agents.items():
        totals = returns(agent, episodes)
        print(f"{name:12} mean return {np.mean(totals):7.2f} over {episodes} episodes")
        axes.plot(range(1, episodes + 1), totals, marker="o", label=name)
    axes.set_xlabel("episode")
    axes.set_ylabel(f"return (win {cuesim.env.REWARD_WIN:g}, pot {cuesim.env.REWARD_POT:g}, "
                    f"foul {cuesim.env.REWARD_FOUL:g})")
    axes.legend()
    figure.savefig(picture, dpi=100, bbox_inches="tight")


if __name__ == "__main__":
    main()
