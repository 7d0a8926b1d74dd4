# The environments keep their contracts: Gymnasium's reset/step for PoolEnv, PettingZoo's AEC cycle
# for PoolAECEnv. Seeds repeat episodes, every observation lies in its space, random and planning
# agents play whole games, and a wrong action is refused.
import numpy as np
import pytest

import cuesim
from cuesim.env import OBSERVATION_SIZE, PoolAECEnv, PoolEnv


def planned(table):
    plan = table.plan(level=1)
    x, y = plan.place if plan.place is not None else (1.0, 0.0)
    return np.array([plan.angle, plan.speed, x, y])


def episode(env, seed, agent):
    observation, info = env.reset(seed=seed)
    space = env.observation_space
    assert observation.shape == (OBSERVATION_SIZE,) and observation.dtype == np.float32
    observations, rewards = [observation], []
    while True:
        action = agent(env)
        assert env.action_space.contains(action)
        observation, reward, terminated, truncated, info = env.step(action)
        assert space.contains(observation), observation
        observations.append(observation)
        rewards.append(reward)
        if terminated or truncated:
            return np.array(observations), rewards, terminated, info


@pytest.mark.parametrize("opponent", [None, 1])
def test_seeded_random_episodes_repeat_and_stay_in_their_spaces(opponent):
    env = PoolEnv(opponent=opponent, max_shots=25)
    env.action_space.seed(5)
    first = episode(env, 3, lambda e: e.action_space.sample())
    env.action_space.seed(5)
    again = episode(env, 3, lambda e: e.action_space.sample())
    assert np.array_equal(first[0], again[0]) and first[1] == again[1]
    other = episode(env, 4, lambda e: e.action_space.sample())
    assert not np.array_equal(first[0][0], other[0][0])


def test_the_planner_as_agent_plays_games_to_their_end():
    for opponent in (None, 1):
        env = PoolEnv(opponent=opponent, max_shots=300)
        observations, rewards, terminated, info = episode(env, 1, lambda e: planned(e.table))
        assert terminated and env.table.phase == "game_over"
        last = info["results"][-1]
        assert last.won or last.lost
        assert rewards[-1] in (cuesim.env.REWARD_WIN, cuesim.env.REWARD_LOSS) or opponent is not None
    with pytest.raises(ValueError, match="reset"):
        env.step(planned(cuesim.Table(seed=1)))


@pytest.mark.parametrize("action, what", [([0.0, 1.0, 1.0], "shape"), ([0.0, 99.0, 1.0, 0.0], "speed"),
                                          ([float("nan"), 1.0, 1.0, 0.0], "angle"), ([0.0, 1.0, 5.0, 0.0], "x"),
                                          ("left", "four numbers"), ([200.0, 1.0, 1.0, 0.0], "angle")])
def test_a_wrong_action_is_refused(action, what):
    env = PoolEnv(opponent=None)
    env.reset(seed=1)
    before = env.table.copy()
    with pytest.raises(ValueError, match=what):
        env.step(action)
    assert env.table == before
    aec = PoolAECEnv()
    aec.reset(seed=1)
    with pytest.raises(ValueError, match=what):
        aec.step(action)


def test_the_spaces_sample_contain_and_seed():
    env = PoolEnv()
    space = env.action_space
    assert space.shape == (4,) and space.low.shape == space.high.shape == (4,)
    space.seed(9)
    samples = [space.sample() for _ in range(50)]
    space.seed(9)
    assert all(np.array_equal(a, space.sample()) for a in samples)
    assert all(space.contains(a) for a in samples)
    assert not space.contains(space.high + 1.0) and not space.contains(np.zeros(3))
    assert env.observation_space.dtype == np.float32


def test_the_aec_cycle_plays_a_game_and_removes_the_agents():
    env = PoolAECEnv(max_shots=400)
    env.reset(seed=2)
    assert env.agents == ["player_0", "player_1"] and env.agent_selection == "player_0"
    totals = {agent: 0.0 for agent in env.possible_agents}
    steps = 0
    while env.agents:
        agent = env.agent_selection
        observation, reward, terminated, truncated, info = env.last()
        assert env.observation_space(agent).contains(observation)
        totals[agent] += reward
        if terminated or truncated:
            env.step(None)
            continue
        assert agent == env.possible_agents[env.table.player]
        env.step(planned(env.table))
        steps += 1
    assert env.table.phase == "game_over" and env.agent_selection is None
    assert steps > 1 and max(totals.values()) - min(totals.values()) >= cuesim.env.REWARD_WIN
    with pytest.raises(ValueError):
        env.observe("player_2")


def test_the_agents_example_compares_and_draws(tmp_path):
    import os
    import subprocess
    import sys

    pytest.importorskip("matplotlib", reason="the example draws (Debian: python3-matplotlib)")
    example = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "agents.py")
    picture = tmp_path / "agents.png"
    output = subprocess.run([sys.executable, example, "1", str(picture)], capture_output=True, text=True,
                            check=True, timeout=300).stdout
    assert output.count("mean return") == 3 and picture.stat().st_size > 0
