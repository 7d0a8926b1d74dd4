"""Eight-ball pool tables simulated by the physics and the referee of the cuesim game.

The module runs the game's own compiled core, so a shot here ends bit for bit as it ends in the game
and in ``cuesim-sim``. Each :class:`Table` is an independent game; tables copy, compare and pickle
as values.

>>> import cuesim
>>> table = cuesim.Table(seed=7)                 # a new game with a seeded rack
>>> result = table.shot(angle=table.aim_angle, speed=7.5)
>>> result.steps, result.dropped, result.message_text
(2478, ((2, 0), (10, 1)), 'Foul: Unkorrekte Kugel versenkt!')
>>> table.match.player, table.match.groups
(1, ('stripes', 'solids'))

Units are metres, seconds and metres per second; angles are degrees. The table is 2.84 m by 1.42 m
with its centre at the origin; x runs along it, the head end (where the cue ball starts) is +x.
Ball 0 is the cue ball, 8 the eight, 1 to 7 the solids and 9 to 15 the stripes. Pockets are
numbered 1 to 6: 1, 2, 3 along +y from the head end to the foot end, 4, 5, 6 along -y.
"""

import math
from dataclasses import dataclass, fields
from typing import Optional

import numpy as np

from . import _core

__all__ = ["Table", "ShotResult", "Trajectory", "Match", "GridResult", "Plan", "evaluate", "RULES", "PHASES",
           "MESSAGES", "MESSAGE_CODES", "BALL_RADIUS", "TABLE_LENGTH", "TABLE_WIDTH", "POCKETS", "MAX_SPEED",
           "MAX_STEP", "MIN_STEP", "MAX_SHOT_TIME", "MAX_SAMPLES", "PLANNER_LEVELS", "NO_MESSAGE", "MAX_NOISE",
           "random_table"]
__version__ = _core.VERSION

#: The seven rule options by name, in the order of the game's rules menu, with their bit.
RULES = dict(zip((
    "ball_in_hand",             # re-spotting the cue ball gives ball in hand in the head area
    "respot_after_every_foul",  # every foul re-spots the cue ball, not only a scratch
    "must_cross_half",          # a cue ball in hand must cross the centre line before a contact
    "free_play",                # every ball may be played; no groups, no eight-ball rules
    "eight_opposite_pocket",    # the eight goes opposite the pocket of the player's last ball
    "must_hit_legal_ball",      # the cue ball must first touch a ball the player may play
    "three_fouls_lose",         # the third foul in a row loses the game
), _core.RULE_BITS))
#: Game phases by their number in the core.
PHASES = ("game_over", "rolling", "aiming", "placing")
#: The referee's German texts, indexed by the low twelve bits of a message code.
MESSAGES = _core.MESSAGES
#: What each message code of the referee means. Codes with the bit 0x1000 decide the game; the
#: player named in front of their text is the shooter, who won (0x1003) or lost (the others).
_IDS = _core.MESSAGE_IDS
MESSAGE_CODES = {
    _IDS["cue_ball_pocketed"]: "foul: the cue ball dropped",
    _IDS["wrong_ball_pocketed"]: "foul: a ball of the other player's group dropped",
    _IDS["eight_too_early"]: "lost: the eight dropped before the shooter's group was cleared",
    _IDS["won"]: "won: the eight dropped legally (free play: the last object ball dropped)",
    _IDS["no_ball_touched"]: "foul: the cue ball touched no ball (and reached fewer than three cushions)",
    _IDS["wrong_ball_touched"]: "foul: the first ball the cue ball touched is not one the shooter may play",
    _IDS["three_fouls"]: "lost: the third foul in a row",
    _IDS["half_not_crossed"]: "foul: the cue ball placed in hand touched a ball before it crossed the centre line",
    _IDS["eight_wrong_pocket"]: "lost: the eight dropped into another pocket than its target",
}

#: The message code of a clean shot, in a ShotResult, a Match and a grid alike. A grid's message is a
#: numpy int array, which cannot hold None, so every message is this number rather than None: a shot
#: and the grid's cell for it then compare with ==, and `message == NO_MESSAGE` finds clean shots
#: everywhere. (message_text, a string, is None for a clean shot.)
NO_MESSAGE = _core.NO_MESSAGE
#: The largest noise= a shot takes: that many times the hand's errors (deviations of 0.125 degrees
#: in the angle and 0.075 m/s in the speed).
MAX_NOISE = _core.MAX_NOISE

BALL_RADIUS = _core.BALL_RADIUS
TABLE_LENGTH = 2.0 * _core.TABLE_HALF_LENGTH
TABLE_WIDTH = 2.0 * _core.TABLE_HALF_WIDTH
#: Pocket centres and capture radii, (x, y, radius) in metres, pocket 1 first.
POCKETS = _core.POCKETS
MAX_SPEED = _core.MAX_SPEED
#: Levels of the computer player, 1 (weakest) to PLANNER_LEVELS (its best play).
PLANNER_LEVELS = _core.PLANNER_LEVELS
MAX_STEP = _core.MAX_STEP
DEFAULT_STEP = _core.DEFAULT_STEP
# Rolling friction takes 0.1 m/s off a ball's speed every second, so a ball at the cue's top speed
# rolls for 75 s if nothing stops it sooner; the longest shots seen (a lone cue ball along the
# cushions) last 16 s. No shot outlasts MAX_SHOT_TIME simulated seconds, and a step shorter than
# MIN_STEP, which could leave a shot unfinished after seconds of work, is refused before anything runs.
MAX_SHOT_TIME = _core.MAX_SHOT_TIME
MIN_STEP = _core.MIN_STEP
# Samples one trajectory may hold: 280 bytes each, so the longest shot sampled this densely needs at
# most 280 MB.
MAX_SAMPLES = 1_000_000

_DEFAULT_FLAGS = _core.DEFAULT_RULE_FLAGS
_RULE_MASK = sum(RULES.values())
_MAX_ANGLE = 1.0e9  # degrees; far below where the conversion to radians loses the angle
_CLOTH_X = _core.TABLE_HALF_LENGTH - BALL_RADIUS
_CLOTH_Y = _core.TABLE_HALF_WIDTH - BALL_RADIUS


def _real(value, what, low=None, high=None):
    """The value as a finite float within [low, high], or a ValueError naming what was wrong."""
    if isinstance(value, bool) or not isinstance(value, (int, float, np.integer, np.floating)):
        raise ValueError(f"{what} must be a number, not {value!r}")
    try:
        number = float(value)
    except OverflowError:
        raise ValueError(f"{what} must be finite, not {value!r:.40}") from None
    if not math.isfinite(number):
        raise ValueError(f"{what} must be finite, not {number!r}")
    if (low is not None and number < low) or (high is not None and number > high):
        raise ValueError(f"{what} {number!r} is out of range {low!r}..{high!r}")
    return number


def _integer(value, what, low, high):
    if isinstance(value, bool) or not isinstance(value, (int, np.integer)):
        raise ValueError(f"{what} must be an integer, not {value!r}")
    if not low <= value <= high:
        raise ValueError(f"{what} {value!r} is out of range {low}..{high}")
    return int(value)


def _step(step):
    number = _real(step, "step")
    if not MIN_STEP <= number <= MAX_STEP:
        raise ValueError(f"step {number!r} is out of range [{MIN_STEP!r}, {MAX_STEP!r}] seconds")
    return number


def _sampling(step, trajectory, every):
    """Every how many steps a trajectory takes a sample, 0 for none; refuses a sampling that could
    outgrow MAX_SAMPLES before the shot starts."""
    every = _integer(every, "every", 1, 2**31 - 1)
    if not trajectory:
        return 0
    fewest = math.ceil(MAX_SHOT_TIME / (step * MAX_SAMPLES))
    if every < fewest:
        raise ValueError(f"every {every} keeps too many samples at a step of {step!r} s: a shot may last "
                         f"{MAX_SHOT_TIME:g} s, so sample at least every {fewest} steps")
    return every


def _axis(values, what, low, high):
    """A one-dimensional float array of grid values: real numbers only, as the single shots take them,
    not text or truth values that numpy would quietly turn into numbers."""
    array = np.asarray(values)
    if array.ndim == 0:
        array = array.reshape(1)
    if array.ndim != 1:
        raise ValueError(f"{what} must be one-dimensional")
    if array.dtype.kind == "O":
        array = np.array([_real(value, what[:-1]) for value in array], dtype=float)
    elif array.dtype.kind not in "iuf" and array.size > 0:
        raise ValueError(f"{what} must be real numbers, not {array.dtype} values such as {array[0]!r}")
    array = array.astype(float)
    if not np.all(np.isfinite(array)) or np.any(array < low) or np.any(array > high):
        raise ValueError(f"{what} must be finite and within {low!r}..{high!r}")
    return array


def _noise(noise, seed):
    """The hand's error scale and the seed its errors draw from."""
    noise = _real(noise, "noise", 0.0, MAX_NOISE)
    seed = _integer(seed, "seed", 0, 2**32 - 1)
    return noise, seed


def _client(client):
    """A dask.distributed Client, or a TypeError naming the parameter."""
    if client is None:
        return None
    if not (hasattr(client, "submit") and hasattr(client, "scatter") and hasattr(client, "nthreads")):
        raise TypeError(f"client must be a dask.distributed Client, not {client!r:.60}")
    return client


def _switch(value, what):
    """A rule's setting: True/False or 1/0, as numbers and numpy's booleans give them; the string
    'no' would otherwise switch a rule on."""
    if isinstance(value, (bool, np.bool_)):
        return bool(value)
    if isinstance(value, (int, np.integer)) and value in (0, 1):
        return bool(value)
    raise ValueError(f"{what} must be True or False, not {value!r}")


def _rule_flags(rules, base=_DEFAULT_FLAGS):
    """The core's rule bits for a mapping of option names to on/off (the others keep their value)
    or a collection of the names to switch on (all others off)."""
    if rules is None:
        return base
    if isinstance(rules, str):
        raise ValueError(f"rules must be a mapping or a collection of rule names, not the string {rules!r}")
    if isinstance(rules, dict):
        flags = base
        for name, on in rules.items():
            bit = _rule_bit(name)
            flags = flags | bit if _switch(on, f"rule {name}") else flags & ~bit
        return flags
    try:
        names = list(rules)
    except TypeError:
        raise ValueError(f"rules must be a mapping or a collection of rule names, not {rules!r}") from None
    flags = base & ~_RULE_MASK
    for name in names:
        flags |= _rule_bit(name)
    return flags


def _rule_bit(name):
    if name not in RULES:
        raise ValueError(f"unknown rule {name!r}; the rules are {', '.join(RULES)}")
    return RULES[name]


def _groups(group_ball):
    """Each player's group, or None while the table is open."""
    if group_ball == 0:
        return None
    return tuple("stripes" if (group_ball ^ (player * 8)) > 8 else "solids" for player in (0, 1))


def _same_array(first, second):
    """Arrays equal in shape, type and every value, with NaN equal to NaN and 0.0 unlike -0.0:
    results of one core compare bit for bit."""
    first, second = np.asarray(first), np.asarray(second)
    if first.shape != second.shape or first.dtype != second.dtype:
        return False
    if first.dtype.kind == "f":
        return bool(np.array_equal(first, second, equal_nan=True)
                    and np.array_equal(np.signbit(first), np.signbit(second)))
    return bool(np.array_equal(first, second))


def _same_fields(first, second):
    """== for the result records that hold arrays, whose own == gives an array, not a truth value."""
    if type(first) is not type(second):
        return NotImplemented
    for field in fields(first):
        mine, theirs = getattr(first, field.name), getattr(second, field.name)
        if isinstance(mine, np.ndarray) or isinstance(theirs, np.ndarray):
            if not _same_array(mine, theirs):
                return False
        elif not mine == theirs:
            return False
    return True


@dataclass(frozen=True)
class Match:
    """The state of the match on a table.

    phase: one of PHASES; player: whose turn, 0 or 1; groups: (player 0's, player 1's) as
    "solids"/"stripes", or None while the table is open; fouls: fouls in a row per player;
    target_pockets: per player, the pocket (1 to 6) the eight must go into, 0 while not fixed;
    must_cross: the cue ball in hand still has to cross the centre line; rules: the seven options;
    message: the referee's last message code (NO_MESSAGE before the first), message_text: its German
    text as the players read it (None before the first); aim_angle: degrees; placement_valid: the cue ball in hand stands on
    an allowed spot; clock: simulated seconds since the table was made.
    """

    phase: str
    player: int
    groups: Optional[tuple]
    fouls: tuple
    target_pockets: tuple
    must_cross: bool
    rules: dict
    message: int
    message_text: Optional[str]
    aim_angle: float
    placement_valid: bool
    clock: float


@dataclass(frozen=True, eq=False)
class Trajectory:
    """Sampled positions of one shot: times (n,) in seconds, positions (n, 16, 2) in metres and
    on_table (n, 16), true while a ball is in play. The first sample is the table as the shot
    started, the last the table as it stopped."""

    times: np.ndarray
    positions: np.ndarray
    on_table: np.ndarray

    __eq__ = _same_fields
    __hash__ = None


@dataclass(frozen=True, eq=False)
class ShotResult:
    """What one shot did, as judged by the referee.

    steps: simulation steps until every ball stopped; shooter: the player who shot; dropped: the
    balls that dropped, as (ball, pocket) pairs in ball order, with the pocket the rules recorded
    (0: no pocket captured the ball; it crossed a cushion line, often along a cushion into a pocket
    mouth); dropped_through: the same balls as (ball, mouth) pairs, with the pocket whose mouth the
    ball left the table through (the recorded pocket, or the nearest pocket within its capture
    radius plus a ball diameter of where the ball left the cloth, as the referee credits the eight;
    0 only for a ball that left the table elsewhere); first_contact: the first ball the cue ball
    touched as the referee counts it (on an open table, the ball whose drop decided the groups), or
    None; raw_first_contact: the ball the cue ball really touched first, or None; cue_cushions: how
    many different cushions the cue ball struck; message: the referee's code for this shot,
    NO_MESSAGE (-1) for a clean shot, as in a grid (MESSAGE_CODES says what each code means), and
    message_text its German text, None for a clean shot; foul: the rules call
    the shot a foul (a game lost by dropping the eight is lost, not a foul; the third foul in a row
    is both); potted_legal: a ball dropped that the shooter was allowed to play, by the referee's
    test with the groups the shot decided; keeps_turn: the shooter plays the next shot; game_over:
    the shot decided the game, won by winner; won, lost: it did, for the shooter or against;
    next_player and phase: who plays next, and how. trajectory: the sampled positions when run was
    asked for them, else None.
    """

    steps: int
    time: float
    shooter: int
    dropped: tuple
    first_contact: Optional[int]
    cue_cushions: int
    message: int
    message_text: Optional[str]
    foul: bool
    game_over: bool
    winner: Optional[int]
    next_player: int
    phase: str
    dropped_through: tuple
    raw_first_contact: Optional[int]
    potted_legal: bool
    keeps_turn: bool
    won: bool
    lost: bool
    trajectory: Optional[Trajectory] = None

    __eq__ = _same_fields

    def __hash__(self):
        # Equal results have equal fields, so leaving out the unhashable trajectory keeps the rule.
        return hash(tuple(getattr(self, field.name) for field in fields(self) if field.name != "trajectory"))


@dataclass(frozen=True, eq=False)
class GridResult:
    """Shots over a grid of angles and speeds from one table; every array is (angles, speeds), or (n,)
    for the n paired shots of Table.shots (angle i with speed i; per ball (n, 16) and (n, 16, 2)).

    steps; pocketed: bit 1 << n set for every ball n that dropped; first_contact: the first ball
    touched as the referee counts it, raw_first_contact: the ball really touched first, 0 when none;
    cushions: cushions the cue ball struck; message: the referee's code (see MESSAGE_CODES),
    NO_MESSAGE (-1) for a clean shot, as in ShotResult; next_player; phase: the number of the phase after the shot (an index into PHASES);
    winner: the player who won the game with the shot or against it, -1 while it goes on;
    potted_legal: a ball the shooter was allowed to play dropped; foul, keeps_turn, won, lost: as in
    ShotResult, the referee's verdict (a cell that dropped the eight early is lost, not a legal pot);
    cue_x, cue_y: where the cue ball ended. Per ball, (angles, speeds, 16): drop_pockets, the pocket the rules recorded for each ball
    that dropped (0 also when none captured it, and for the balls that did not drop), drop_mouths,
    the pocket whose mouth it left the table through (as ShotResult.dropped_through); and
    positions (angles, speeds, 16, 2), where every ball ended (a ball off the table where it left).
    """

    angles: np.ndarray
    speeds: np.ndarray
    steps: np.ndarray
    pocketed: np.ndarray
    first_contact: np.ndarray
    cushions: np.ndarray
    message: np.ndarray
    next_player: np.ndarray
    phase: np.ndarray
    cue_x: np.ndarray
    cue_y: np.ndarray
    raw_first_contact: np.ndarray
    winner: np.ndarray
    potted_legal: np.ndarray
    positions: np.ndarray
    drop_pockets: np.ndarray
    drop_mouths: np.ndarray
    foul: np.ndarray
    keeps_turn: np.ndarray
    won: np.ndarray
    lost: np.ndarray

    __eq__ = _same_fields
    __hash__ = None

    @property
    def game_over(self):
        """Boolean (angles, speeds) array: where the shot decided the game."""
        return self.phase == PHASES.index("game_over")

    def dropped(self, ball):
        """Boolean (angles, speeds) array: where the shot dropped the given ball."""
        ball = _integer(ball, "ball", 0, 15)
        return (self.pocketed & (1 << ball)) != 0

    @property
    def paired(self):
        """True for the paired shots of Table.shots, whose arrays are (n,)."""
        return self.steps.ndim == 1

    def __repr__(self):
        def span(values):
            return f"{values.min():g}..{values.max():g}" if values.size else "none"

        shape = f"{self.steps.shape[0]} paired shots" if self.paired else \
            f"{self.steps.shape[0]}x{self.steps.shape[1]} shots"
        return (f"<cuesim.GridResult {shape}, angles {span(self.angles)}, speeds {span(self.speeds)}:\n"
                f" {int(self.potted_legal.sum())} legal pots, {int(self.keeps_turn.sum())} keep the turn, "
                f"{int(self.foul.sum())} fouls, {int(self.won.sum())} won, {int(self.lost.sum())} lost>")

    def to_frame(self):
        """A tidy pandas DataFrame with one row per shot (angle-major: every speed of the first angle
        first): angle, speed and every (angles, speeds) array by its name; the per-ball arrays
        (positions, drop_pockets, drop_mouths) stay in the GridResult. Needs pandas (Debian:
        python3-pandas)."""
        try:
            import pandas
        except ImportError:
            raise ImportError("to_frame needs pandas (Debian: python3-pandas)") from None
        if self.paired:
            angle, speed = self.angles, self.speeds
        else:
            angle = np.repeat(self.angles, len(self.speeds))
            speed = np.tile(self.speeds, len(self.angles))
        columns = {"angle": angle, "speed": speed}
        for field in fields(self):
            value = getattr(self, field.name)
            if field.name not in ("angles", "speeds") and value.ndim == self.steps.ndim:
                columns[field.name] = value.reshape(-1)
        columns["game_over"] = self.game_over.reshape(-1)
        return pandas.DataFrame(columns)



@dataclass(frozen=True)
class Plan:
    """The computer player's shot for a table, from Table.plan.

    place: (x, y) in metres where the cue ball in hand goes first, or None when it is not in hand;
    angle: the aim in degrees (cue ball to stick, as Table.aim takes it), in -180..180; speed: m/s,
    up to MAX_SPEED; target_ball and target_pocket: the ball meant to drop and its pocket (1 to 6),
    None for a safety or a break; value: the outcome the search expected for the shooter (a won game
    1000, a lost one -1000, a foul -300, a pot that keeps the turn 200 and more for the position it
    leaves); simulations: how many shots it simulated to choose. Play it with
    table.place(*plan.place) when place is not None, then table.shot(plan.angle, plan.speed).
    """

    angle: float
    speed: float
    place: Optional[tuple]
    target_ball: Optional[int]
    target_pocket: Optional[int]
    value: float
    simulations: int


class Table:
    """One game of eight-ball: a new game with a seeded rack, or any position with chosen balls.

    Table(seed=7) racks as the game does with seed 7; Table() racks with seed 1, as the game's first
    rack does. Table(balls={0: (0.7, 0.0), 8: (-0.9, 0.3), 3: (-0.5, -0.2)}) clears the table and puts
    the given balls on it by number, at (x, y) in metres, each on the cloth and at most touching another. The standing of the match, named as Match names it:
    player, who shoots; groups, (player 0's, player 1's) as ("solids", "stripes") or the other way
    round, None for an open table; fouls, fouls in a row per player (0 to 2: the third ends the
    game); target_pockets, per player the pocket 1 to 6 the eight must go into, 0 while not fixed;
    must_cross, the cue ball placed in hand must still cross the centre line (None: as the rules say
    for a cue ball in hand, else no); in_hand, the player has the cue ball in hand and places it
    first (the phase is then "placing"; ball 0, when given, is where the hand starts). The cue ball
    is needed unless in hand; without the free_play rule so is the eight, and the player to move needs
    a ball to play.
    rules: a mapping of RULES names to True/False (the others keep their default), or a collection
    of the names to switch on (all others off). A turn starts aiming at the nearest ball the player
    may play.

    Bad input raises ValueError naming what was wrong, and the table is left as it was.

    Each table is a value of its own, the random generator its rack drew from included: a copy
    carries on with the same sequence, and tables share nothing.
    """

    # A misspelt attribute (table.aim_angel = 5) is refused rather than quietly kept beside the game.
    __slots__ = ("_core",)

    def __init__(self, rules=None, seed=None, balls=None, player=0, groups=None, fouls=(0, 0),
                 target_pockets=(0, 0), must_cross=None, in_hand=False):
        flags = _rule_flags(rules)
        player = _integer(player, "player", 0, 1)
        if balls is None:
            seed = 1 if seed is None else _integer(seed, "seed", 0, 2**32 - 1)
            given = dict(player=player != 0, groups=groups is not None, fouls=_pair(fouls, "fouls") != (0, 0),
                         target_pockets=_pair(target_pockets, "target_pockets") != (0, 0),
                         must_cross=must_cross is not None, in_hand=_switch(in_hand, "in_hand"))
            for name, set_up in given.items():
                if set_up:
                    raise ValueError(f"{name}: a new game always starts from the rack; give balls= for a position")
            self._core = _core.Core()
            self._core.new_game(seed, flags)
            return
        if seed is not None:
            raise ValueError("seed: a cleared table with placed balls has no rack to seed")
        in_hand = _switch(in_hand, "in_hand")
        placed = _placed_balls(balls, need_cue=not in_hand)
        fouls = tuple(_integer(count, "fouls", 0, 2) for count in _pair(fouls, "fouls"))
        targets = tuple(_integer(pocket, "target_pockets", 0, 6)
                        for pocket in _pair(target_pockets, "target_pockets"))
        cross = -1 if must_cross is None else (_core.MUST_CROSS if _switch(must_cross, "must_cross") else 0)
        self._core = _core.Core()
        self._core.set_up(flags, player, _group_ball(groups), fouls, targets, cross, in_hand, placed)

    # Reading the state.

    @property
    def positions(self):
        """(16, 2) array: ball centres in metres; a ball off the table keeps its last position."""
        return self._core.positions()

    @property
    def velocities(self):
        """(16, 2) array: ball velocities in m/s."""
        return self._core.velocities()

    @property
    def on_table(self):
        """(16,) bool array: the ball is in play (a falling ball still is until its fall ends)."""
        return self._core.on_table()

    @property
    def falling(self):
        """(16,) bool array: the ball is dropping into a pocket or off the table."""
        return self._core.falling()

    @property
    def pockets(self):
        """(16,) int array: the pocket (1 to 6) that last captured each ball, 0 for none."""
        return self._core.pockets()

    @property
    def fall_progress(self):
        """(16,) array: how far each falling ball has dropped; it leaves play beyond 1."""
        return self._core.fall_progress()

    @property
    def fall_speeds(self):
        """(16,) array: how fast fall_progress grows, per second."""
        return self._core.fall_speeds()

    @property
    def orientations(self):
        """(16, 4, 4) array: each ball's rotation matrix (row, column), as the game draws it."""
        return self._core.orientations().reshape(16, 4, 4).transpose(0, 2, 1)

    @property
    def events(self):
        """The physics' records of the current or last shot, as the core keeps them: bit masks of
        the balls moving and pocketed, the first ball touched, the pocket of the latest legal
        capture, and the cushions the cue ball struck (mask and count)."""
        return self._core.events()

    @property
    def match(self):
        """The match: phase, player, groups, fouls, target pockets, rules, message (see Match)."""
        info = self._core.match()
        return Match(
            phase=PHASES[info["phase"]],
            player=info["player"],
            groups=_groups(info["group_ball"]),
            fouls=info["fouls"],
            target_pockets=info["target_pockets"],
            must_cross=info["must_cross"] != 0,
            rules={name: bool(info["rule_flags"] & bit) for name, bit in RULES.items()},
            message=NO_MESSAGE if info["message"] is None else info["message"],
            message_text=info["message_text"],
            aim_angle=info["aim_angle"],
            placement_valid=info["placement_valid"] == 1,
            clock=info["clock"],
        )

    @property
    def phase(self):
        """The game phase: "aiming", "placing", "rolling" or "game_over"."""
        return PHASES[self._core.match()["phase"]]

    @property
    def player(self):
        """Whose turn it is, 0 or 1."""
        return self._core.match()["player"]

    @property
    def aim_angle(self):
        """Degrees from +x towards +y, pointing from the cue ball to the cue stick: the cue ball
        leaves the opposite way. A turn starts aimed at the nearest ball the player may play."""
        return self._core.match()["aim_angle"]

    @property
    def rules(self):
        """The seven rule options by name."""
        return self.match.rules

    def legal_balls(self):
        """The balls on the table the player to move may play now, by the referee's own test: on an
        open table every object ball but the eight, then the player's group, and the eight once the
        group is cleared; under free play every ball. A tuple in ball order."""
        return tuple(self._core.legal_balls())

    def set_rules(self, rules):
        """Switches rule options, as the game's rules menu does during play: a mapping of names to
        True/False changes only those, a collection of names switches exactly those on."""
        self._core.set_rule_flags(_rule_flags(rules, self._core.match()["rule_flags"]))

    # Playing.

    def aim(self, angle):
        """Turns the cue to the angle (degrees from +x towards +y, cue ball to stick)."""
        angle = _real(angle, "angle", -_MAX_ANGLE, _MAX_ANGLE)
        self._require_phase("aim", "aiming")
        self._core.aim(angle)

    def shoot(self, speed, angle=None):
        """Strikes the cue ball at speed m/s (0 to MAX_SPEED), after turning the cue to angle when
        given; the balls then roll until run() has them stop and the referee judge the shot."""
        speed = _real(speed, "speed", 0.0, MAX_SPEED)
        if angle is not None:
            angle = _real(angle, "angle", -_MAX_ANGLE, _MAX_ANGLE)
        self._require_phase("shoot", "aiming")
        if angle is not None:
            self._core.aim(angle)
        self._core.shoot(speed)

    def run(self, step=DEFAULT_STEP, trajectory=False, every=1):
        """Simulates the rolling shot in steps of step seconds (0 < step <= 0.005) until every ball
        has stopped and the referee has judged it; returns a ShotResult. With trajectory=True the
        result also holds the positions of every every-th step."""
        step = _step(step)
        every = _sampling(step, trajectory, every)
        self._require_phase("run", "rolling")
        # The shot runs on a copy that replaces the table only once it has been judged, so a shot
        # that fails leaves the table as it was.
        work = _core.Core(self._core)
        result = _shot_result(work.run(step, every), step)
        self._core = work
        return result

    def shot(self, angle, speed, step=DEFAULT_STEP, trajectory=False, every=1, noise=0.0, seed=0):
        """aim, shoot and run in one: the whole shot, judged. Nothing changes on bad input.

        noise > 0 plays it with a human hand's errors: Gaussian errors of noise x 0.125 degrees on the
        angle and noise x 0.075 m/s on the speed (cut to 0..MAX_SPEED), drawn from seed (0 to
        2**32 - 1), the same errors as the first cell of batch([angle], [speed], noise=, seed=)."""
        angle = _real(angle, "angle", -_MAX_ANGLE, _MAX_ANGLE)
        speed = _real(speed, "speed", 0.0, MAX_SPEED)
        step = _step(step)
        every = _sampling(step, trajectory, every)
        noise, seed = _noise(noise, seed)
        self._require_phase("shot", "aiming")
        work = _core.Core(self._core)
        work.aim(angle)
        work.shoot_noisy(speed, noise, seed)
        result = _shot_result(work.run(step, every), step)
        self._core = work
        return result

    def place(self, x, y):
        """Sets the cue ball in hand down at (x, y) and starts aiming. As in the game the spot is
        first kept within the head area (x from the head line to the cushion); it must then not
        overlap a ball or reach over a head-end corner pocket. Returns the spot used."""
        x = _real(x, "x")
        y = _real(y, "y")
        self._require_phase("place", "placing")
        valid, spot = self._core.place(x, y)
        if not valid:
            raise ValueError(f"place: the cue ball cannot be set down at ({spot[0]!r}, {spot[1]!r}): it "
                             "overlaps a ball or reaches over a corner pocket")
        return spot

    def plan(self, level=PLANNER_LEVELS, seed=0, noise=None):
        """The computer player's shot for the player to move, as a Plan; the table is left as it was.

        The planner tries the ghost-ball aim at every ball the player may play into every open
        pocket at several speeds (with ball in hand from several spots, under the must-cross rule),
        banks and safeties when no pot is open, simulates each on a copy of the game with the
        referee judging it, and rates the best of them by the mean outcome of many executions with
        the noise of the hand that will play them. level runs from 1 (beginner) to PLANNER_LEVELS
        (master, the default); each level's hand errs by a multiple of 0.125 degrees and 0.075 m/s
        (10, 4.5, 1.75 and 0.75 from level 1 up; the master's hand is exact), so a weaker level
        prefers the easier pot and the safer leave. noise=None plans for the level's own hand; a
        number (0 to 100) plans for that multiple instead, 0 for exact play. The executions draw
        from seed (0 to 2**32 - 1), so a plan is the same for the same table, level, noise and seed,
        however many cores plan it. The Plan is the shot as meant: to play it as that hand would,
        add normal errors of 0.125 * noise degrees to its angle and 0.075 * noise m/s to its speed.
        Planning runs on all cores without holding the interpreter's lock. It needs the aiming or
        placing phase."""
        level = _integer(level, "level", 1, PLANNER_LEVELS)
        seed = _integer(seed, "seed", 0, 2**32 - 1)
        noise = -1.0 if noise is None else _real(noise, "noise", 0.0, 100.0)
        current = self.phase
        if current not in ("aiming", "placing"):
            raise ValueError(f"plan needs the aiming or placing phase, the table is {current}")
        raw = self._core.plan(level, seed, noise)
        return Plan(angle=raw["angle"], speed=raw["speed"], place=raw["place"],
                    target_ball=raw["target_ball"] or None, target_pocket=raw["target_pocket"] or None,
                    value=raw["value"], simulations=raw["simulations"])

    def aim_at(self, ball, pocket):
        """The aim angle (degrees, as aim takes it) of the planner's own ghost-ball aim for a straight
        pot of ball (1 to 15) into pocket (1 to 6) from where the cue ball lies, or None when the
        planner sees no straight pot there: the pocket's mouth does not take the ball from its side,
        the ghost ball would be off the cloth, the cut is thinner than 78 degrees, or a ball stands
        in the cue ball's or the object ball's path. Geometry only: it ignores the rules (whether
        the ball may be played) and throw; a shot at the angle may still miss. ValueError for a ball
        or pocket that does not exist, or a ball (or the cue ball) off the table."""
        ball = _integer(ball, "ball", 1, 15)
        pocket = _integer(pocket, "pocket", 1, 6)
        on = self.on_table
        if not on[0] or not on[ball]:
            raise ValueError(f"aim_at: {'the cue ball' if not on[0] else f'ball {ball}'} is not on the table")
        return self._core.ghost_aim(ball, pocket)

    def shots(self, angles, speeds, step=DEFAULT_STEP, processes=None, progress=None, client=None,
              threads=None, noise=0.0, seed=0):
        """Paired shots from this table: shot i is angles[i] with speeds[i] (equal lengths). Returns a
        GridResult whose arrays are (n,) (per ball (n, 16) and (n, 16, 2)); cell i equals
        shot(angles[i], speeds[i], noise=noise, seed=...) with the errors of cell i. The rest as for
        batch."""
        return evaluate([self], angles, speeds, step, processes, progress, client, threads, noise, seed,
                        paired=True)[0]

    def batch(self, angles, speeds, step=DEFAULT_STEP, processes=None, progress=None, client=None,
              threads=None, noise=0.0, seed=0):
        """Runs a shot from this table's state for every angle and every speed and returns a
        GridResult of (len(angles), len(speeds)) arrays; the table itself is left as it was.

        By default the shots run on threads in this process, one per core (threads=N: N of them),
        without holding the interpreter's lock. processes=N shares the grid out among at most N
        worker processes (no more than the machine's cores), from one pool that later calls reuse;
        client= a dask.distributed Client spreads it over the cluster's workers instead. The results
        are the same to the bit either way.
        progress: True shows a tqdm bar on standard error, False never, None only on an interactive
        terminal once the grid has run for a second (tqdm.auto: a widget in a notebook). Ctrl-C stops
        the grid within a fraction of a second.
        noise > 0 plays every shot with a human hand's errors, as shot does; each cell draws its
        errors from seed and its index in the grid (angle index x len(speeds) + speed index), so a
        cell's errors never depend on threads, processes or the cluster."""
        return evaluate([self], angles, speeds, step, processes, progress, client, threads, noise, seed)[0]

    def plot(self, ax=None, trajectory=None, numbers=True, title=None, scale=True):
        """Draws the table from above with matplotlib: cloth, cushions, pockets, the balls in play in
        their colours (stripes with a white band), when given (a ShotResult or a Trajectory) the
        shot's paths, the title above it and, with scale=True, a bar of 0.5 m. Without ax it makes a
        figure the table fills. Returns the axes."""
        from ._plot import plot_table

        if isinstance(trajectory, ShotResult):
            trajectory = trajectory.trajectory
        return plot_table(self, ax, trajectory, numbers, title, scale)

    # Tables as values.

    def copy(self):
        """An independent table in the same state."""
        twin = Table.__new__(Table)
        twin._core = _core.Core(self._core)
        return twin

    __copy__ = copy

    def __deepcopy__(self, memo):
        return self.copy()

    def __eq__(self, other):
        """Tables are equal when their whole games hold the same bits: balls, match, shot records,
        referee, random generator, clock and view. Copies are equal; so are tables built alike."""
        if not isinstance(other, Table):
            return NotImplemented
        return self._core.same_game(other._core)

    __hash__ = None

    # The pickled state is the game packed field by field without padding, the same on every
    # machine; loading checks that it is a game the rules can reach before the table takes it.
    def __getstate__(self):
        return {"version": __version__, "format": _core.STATE_FORMAT, "state": self._core.to_bytes()}

    def __setstate__(self, saved):
        if not isinstance(saved, dict) or saved.get("format") != _core.STATE_FORMAT:
            raise ValueError("the pickled table comes from another version of cuesim")
        if not isinstance(saved.get("state"), bytes):
            raise ValueError("the pickled table holds no saved state")
        core = _core.Core()
        core.from_bytes(saved["state"])
        self._core = core

    def __repr__(self):
        match = self.match
        in_play = [int(n) for n in np.flatnonzero(self.on_table)]
        return f"<cuesim.Table {match.phase}, player {match.player}, balls {in_play}>"

    def _require_phase(self, what, phase):
        current = self.phase
        if current != phase:
            raise ValueError(f"{what} needs the {phase} phase, the table is {current}")


def evaluate(tables, angles, speeds, step=DEFAULT_STEP, processes=None, progress=None, client=None,
             threads=None, noise=0.0, seed=0, paired=False):
    """One grid of shots, every angle with every speed, from each of many tables (positions); returns
    a list of GridResult in the tables' order, each equal to table.batch(angles, speeds, noise=noise,
    seed=seed) (every table draws the same errors for the same cell). processes, progress, client,
    noise and seed as for Table.batch; with a client the shots of all tables are spread over the
    cluster together. paired=True plays angle i with speed i only, as Table.shots."""
    from ._batch import run_grids

    tables = list(tables)
    for number, table in enumerate(tables):
        if not isinstance(table, Table):
            raise ValueError(f"tables[{number}] must be a cuesim.Table, not {table!r}")
        table._require_phase(f"batch on tables[{number}]" if len(tables) > 1 else "batch", "aiming")
    angles = _axis(angles, "angles", -_MAX_ANGLE, _MAX_ANGLE)
    speeds = _axis(speeds, "speeds", 0.0, MAX_SPEED)
    paired = _switch(paired, "paired")
    if paired and len(angles) != len(speeds):
        raise ValueError(f"paired shots need as many speeds as angles, not {len(speeds)} and {len(angles)}")
    step = _step(step)
    noise, seed = _noise(noise, seed)
    if processes is not None:
        processes = _integer(processes, "processes", 1, 1024)
        if client is not None:
            raise ValueError("processes and client: a grid runs either in local processes or on a cluster")
    if progress is not None and not isinstance(progress, (bool, np.bool_)):
        raise ValueError(f"progress must be True, False or None, not {progress!r}")
    if threads is not None:
        threads = _integer(threads, "threads", 1, 1024)
        if processes is not None or client is not None:
            raise ValueError("threads: a grid runs on threads here, in processes or on a cluster, one of them")
    client = _client(client)
    grids = run_grids(tables, angles, speeds, step, processes, progress, client, threads, noise, seed, paired)
    if paired:
        grids = [{key: value.reshape((len(angles),) + value.shape[2:]) for key, value in arrays.items()}
                 for arrays in grids]
    return [GridResult(angles=angles.copy(), speeds=speeds.copy(), steps=arrays["steps"],
                       pocketed=arrays["pocketed_mask"], first_contact=arrays["first_contact"],
                       cushions=arrays["cushions"], message=arrays["message"],
                       next_player=arrays["next_player"], phase=arrays["phase"], cue_x=arrays["cue_x"],
                       cue_y=arrays["cue_y"], raw_first_contact=arrays["raw_first_contact"],
                       winner=arrays["winner"], potted_legal=arrays["potted_legal"],
                       positions=arrays["positions"], drop_pockets=arrays["drop_pockets"],
                       drop_mouths=arrays["drop_mouths"], foul=arrays["foul"],
                       keeps_turn=arrays["keeps_turn"], won=arrays["won"], lost=arrays["lost"])
            for arrays in grids]


_SOLIDS = tuple(range(1, 8))
_STRIPES = tuple(range(9, 16))
# A random ball keeps this far from the cushions' lines and from every pocket's capture circle, so it
# rests on the cloth, clear of the jaws, and no pocket takes it before the shot.
_RANDOM_MARGIN = 0.005
_RANDOM_TRIES = 1000


def random_table(seed, balls=7, groups=None, in_hand=False, player=0, rules=None, fouls=(0, 0)):
    """A random legal position: the cue ball and balls object balls (1 to 15; the eight among them
    unless the free_play rule is on) at uniformly random spots on the cloth, none touching another
    or within a pocket's reach.

    seed (any integer from 0) makes it reproducible: the same seed and arguments give the same table.
    groups: None for an open table, True for groups decided at random, or the pair as Table takes
    it; with groups decided, the player to move has at least one ball of their group on the table
    (balls=1, the eight alone, needs groups decided: the player is then on the eight).
    in_hand: the player to move has the cue ball in hand (phase "placing"; the ball_in_hand rule
    must be on, as it is by default); the cue ball then waits where the rules put it. player, rules
    and fouls as for Table. Every table it returns is one Table(balls=...) accepts; the rest of the
    standing (target pockets, must_cross) is as Table's defaults."""
    seed = _integer(seed, "seed", 0, 2**63 - 1)
    count = _integer(balls, "balls", 1, 15)
    player = _integer(player, "player", 0, 1)
    in_hand = _switch(in_hand, "in_hand")
    flags = _rule_flags(rules)
    free = bool(flags & RULES["free_play"])
    if free and groups is not None:
        raise ValueError("groups: free play has no groups")
    if not free and count == 1 and groups is None:
        raise ValueError("balls: on an open table a player needs a ball beside the eight; give groups")
    random = np.random.default_rng(seed)
    if groups is True:
        groups = ("solids", "stripes") if random.integers(2) == 0 else ("stripes", "solids")
    elif groups is False:
        groups = None
    _group_ball(groups)
    for _ in range(_RANDOM_TRIES):
        if free:
            numbers = [int(n) for n in random.choice(np.arange(1, 16), count, replace=False)]
        else:
            others = [int(n) for n in random.choice(np.array(_SOLIDS + _STRIPES), count - 1, replace=False)]
            numbers = [8] + others
            if groups is not None and count > 1:
                own = _SOLIDS if groups[player] == "solids" else _STRIPES
                if not any(n in own for n in others):
                    continue
        spots = _free_spots(random, len(numbers) + (0 if in_hand else 1))
        if spots is None:
            continue
        placed = dict(zip(numbers, spots))
        if not in_hand:
            placed[0] = spots[-1]
        try:
            return Table(balls=placed, player=player, groups=groups, in_hand=in_hand, rules=rules, fouls=fouls)
        except ValueError as error:
            if in_hand and "in_hand" in str(error):
                raise
            continue
    raise ValueError(f"no legal position of {count} balls found in {_RANDOM_TRIES} tries")


def _free_spots(random, count):
    """count spots on the cloth, apart by more than a ball's diameter and clear of the pockets, or None
    when the draws crowd the table."""
    spots = []
    reach = [(x, y, radius + BALL_RADIUS + _RANDOM_MARGIN) for x, y, radius in POCKETS]
    apart = _core.CONTACT_DISTANCE_SQUARED * (1.0 + 1.0e-6) + 1.0e-9
    for _ in range(count):
        for _attempt in range(100):
            x = float(random.uniform(-_CLOTH_X + _RANDOM_MARGIN, _CLOTH_X - _RANDOM_MARGIN))
            y = float(random.uniform(-_CLOTH_Y + _RANDOM_MARGIN, _CLOTH_Y - _RANDOM_MARGIN))
            if any((x - px) ** 2 + (y - py) ** 2 < r * r for px, py, r in reach):
                continue
            if any((x - sx) ** 2 + (y - sy) ** 2 <= apart for sx, sy in spots):
                continue
            spots.append((x, y))
            break
        else:
            return None
    return spots


def _pair(value, what):
    """A (player 0, player 1) pair."""
    if isinstance(value, (str, bytes)):
        raise ValueError(f"{what} must be a pair (player 0, player 1), not {value!r}")
    try:
        first, second = value
    except (TypeError, ValueError):
        raise ValueError(f"{what} must be a pair (player 0, player 1), not {value!r}") from None
    return first, second


def _group_ball(groups):
    """The core's group ball, a ball of player 0's group, for groups as Match gives them."""
    if groups is None:
        return 0
    if isinstance(groups, str):
        raise ValueError(f"groups must be (player 0's, player 1's) or None, not {groups!r}")
    if tuple(_pair(groups, "groups")) == ("solids", "stripes"):
        return 1
    if tuple(_pair(groups, "groups")) == ("stripes", "solids"):
        return 9
    raise ValueError(f"groups must be ('solids', 'stripes'), ('stripes', 'solids') or None, not {groups!r}")


def _placed_balls(balls, need_cue=True):
    try:
        items = list(balls.items())
    except AttributeError:
        raise ValueError(f"balls must be a mapping of ball numbers to (x, y), not {balls!r}") from None
    placed = []
    for number, spot in items:
        number = _integer(number, "ball", 0, 15)
        try:
            x, y = spot
        except (TypeError, ValueError):
            raise ValueError(f"ball {number}: the position must be (x, y), not {spot!r}") from None
        x = _real(x, f"ball {number}: x", -_CLOTH_X, _CLOTH_X)
        y = _real(y, f"ball {number}: y", -_CLOTH_Y, _CLOTH_Y)
        placed.append((number, x, y))
    if need_cue and not any(number == 0 for number, _, _ in placed):
        raise ValueError("balls: the cue ball 0 is missing")
    for i, (first, x1, y1) in enumerate(placed):
        for second, x2, y2 in placed[i + 1:]:
            if (x1 - x2) ** 2 + (y1 - y2) ** 2 < _core.CONTACT_DISTANCE_SQUARED:
                raise ValueError(f"balls {first} and {second} overlap")
    return placed


def _shot_result(raw, step):
    match = raw["match"]
    message = NO_MESSAGE if raw["message"] is None else raw["message"]
    phase = PHASES[match["phase"]]
    winner = raw["winner"] if raw["winner"] >= 0 else None
    trajectory = None
    if "times" in raw:
        trajectory = Trajectory(times=raw["times"], positions=raw["positions"], on_table=raw["on_table"])
    first = raw["events"]["first_contact"]
    raw_first = raw["events"]["raw_first_contact"]
    return ShotResult(
        steps=raw["steps"],
        time=raw["steps"] * step,
        shooter=raw["shooter"],
        dropped=tuple(tuple(pair) for pair in raw["dropped"]),
        first_contact=first if first != 0 else None,
        cue_cushions=raw["events"]["cue_cushion_count"],
        message=message,
        message_text=raw["message_text"],
        foul=raw["foul"],
        game_over=raw["won"] or raw["lost"],
        winner=winner,
        next_player=raw["next_player"],
        phase=phase,
        dropped_through=tuple(tuple(pair) for pair in raw["dropped_through"]),
        raw_first_contact=raw_first if raw_first != 0 else None,
        potted_legal=raw["potted_legal"],
        keeps_turn=raw["keeps_turn"],
        won=raw["won"],
        lost=raw["lost"],
        trajectory=trajectory,
    )
