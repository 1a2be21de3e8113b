"""How loud each file is: the game's gains, the cues that can sound together, and the levels.

The game never mixes, limits or ducks anything itself, so the files must do it:
every cue the game can have sounding at once, over the loudest moment of any
music track, has to stay under full scale at the gains the game plays them at,
and every voice has to be at least as loud as the music.

The game's gains (per output channel, master volume and track volume at most 1):
  music: the two channels of a track play from sources hard left and right, at
         the centre pan weight 0.70710677;
  effects: a mono source at the listener, which OpenAL Soft 1.19 renders to each
         stereo channel at 0.59566 (a full-scale mono source at the listener
         peaks at -4.50 dBFS on both channels; measured with its wave backend).

Which cues can sound together (the game step is 16 ms; after a stall the loop
runs up to ten steps back to back, so cues up to nine steps apart may start at
the same moment, and a later step never starts earlier):
  - a rank-up plays "rankup" and the rank's voice in one step; the record plays
    "excellent" and "start", in that step or another; a death then plays "die"
    (in the same step at the earliest) and, nine steps later, "gameover" (or
    "wonderful", 66 steps later);
  - on a hyper level the phase switch at 7201 steps falls on the sixth rank-up:
    "rankup", "awesome", "awesome" and "start" in one step, with the record's
    pair too; walls are cleared then, so only Escape can end the run next
    (a "die" without the voice);
  - a run starts with "begin" and "start", and a board whose record is one
    step adds "excellent" and "start" in the same step;
  - on the game-over view, back plays "rankup" (from the step after "gameover"
    on) and a retry starts a run (73 steps after the death at the earliest);
    back, then a run started from the ring two steps later, is the quickest way
    into a new run;
  - the title voice comes 46 steps after start-up, over the title and name
    screens: menu clicks, and on the name screen one "menuselect" for every
    letter key held in a step (at most 15 letters fit a name) with "menuchoose"
    for backspace and the letter strip's own click and move in the same step.

Each coincidence below lists (cue, step) pairs. Its bound takes every cue at its
worst moment: for the cue that started last, its peak, plus for every other
cue the peak of what can still be sounding then (given the guaranteed gap),
plus the music's peak of the same sign at full volume, over every track. That
is the peak the game can reach, whatever the timing and the music position.
"""

import numpy as np

SR = 44100
MUSIC_GAIN = 0.70710677
EFFECT_GAIN = 0.59566
STEP_S = 0.016
BURST_STEPS = 10
VOICES = ("begin", "excellent", "gameover", "line", "triangle", "square", "pentagon", "vortane", "awesome",
          "wonderful", "zarvivortane")
RANK_VOICES = ("line", "triangle", "square", "pentagon", "vortane", "awesome")

SPOKEN_WINDOW = 441          # 10 ms
SPOKEN_BELOW_LOUDEST_DB = 40.0
SILENCE_BELOW_RMS_DB = 30.0  # a 10 ms window this far under the track's RMS is a gap
MAX_GAP_S = 0.1

# The level of each effect against the music's RMS (the voices' spoken part, the
# other effects' sounding part): voices just over the music, the cues under it,
# the menu clicks well under it (fifteen can start together).
LEVEL_DB = dict({v: 0.4 for v in VOICES}, start=-5.0, rankup=-5.0, die=-4.0, menuselect=-8.0, menuchoose=-6.0)
BOUND_TARGET = 0.9   # the worst case the plan aims at
BOUND_LIMIT = 0.93   # what the encoded files may reach (full scale is 1)


def coincidences():
    """(name, [(cue, step)]) for every set of cues that can sound at once."""
    out = []
    for voice in RANK_VOICES:
        out.append(("rank-up with %s, the record, a death and its voice, back, a new run" % voice,
                    [("rankup", 0), (voice, 0), ("excellent", 0), ("start", 0), ("die", 0), ("gameover", 9),
                     ("rankup", 10), ("begin", 12), ("start", 12), ("excellent", 12), ("start", 12)]))
        out.append(("rank-up with %s, the record, a death and its result voice" % voice,
                    [("rankup", 0), (voice, 0), ("excellent", 0), ("start", 0), ("die", 0), ("wonderful", 66),
                     ("rankup", 67), ("begin", 69), ("start", 69), ("excellent", 69), ("start", 69)]))
        out.append(("rank-up with %s, the record, a death and its voice, a retry" % voice,
                    [("rankup", 0), (voice, 0), ("excellent", 0), ("start", 0), ("die", 0), ("gameover", 9),
                     ("begin", 73), ("start", 73)]))
    out.append(("hyper phase switch on the sixth rank-up with the record, Escape, back, a new run",
                [("rankup", 0), ("awesome", 0), ("awesome", 0), ("start", 0), ("excellent", 0), ("start", 0),
                 ("die", 1), ("rankup", 3), ("begin", 5), ("start", 5), ("excellent", 5), ("start", 5)]))
    out.append(("run start with the record at its first step, Escape, back, the same board again",
                [("begin", 0), ("start", 0), ("excellent", 0), ("start", 0), ("die", 1), ("rankup", 3),
                 ("begin", 5), ("start", 5), ("excellent", 5), ("start", 5)]))
    out.append(("title voice, menu clicks and a run started from the ring at once",
                [("zarvivortane", 0), ("menuchoose", 0), ("menuselect", 0), ("menuchoose", 1), ("begin", 1),
                 ("start", 1), ("excellent", 1), ("start", 1)]))
    letters = [("menuselect", 0)] * 15
    out.append(("title voice over the name screen: fifteen letters at once with the strip's click and move "
                "and the leaving cue, then the letters the repeat lets through",
                [("zarvivortane", 0)] + letters + [("menuselect", 0), ("menuchoose", 0), ("menuchoose", 0),
                                                   ("rankup", 0), ("menuchoose", 2), ("menuselect", 4),
                                                   ("menuchoose", 6), ("menuselect", 8)]))
    out.append(("game complete: two rank-up cues", [("rankup", 0), ("rankup", 0)]))
    return out


def min_gap_s(earlier_step, later_step):
    return max(0, later_step - earlier_step - (BURST_STEPS - 1)) * STEP_S


def peaks_after(x):
    """For each sign, the largest value at or after each sample (suffix maxima), with 0 past the end."""
    pos = np.maximum.accumulate(np.maximum(x, 0.0)[::-1])[::-1]
    neg = np.maximum.accumulate(np.maximum(-x, 0.0)[::-1])[::-1]
    return pos, neg


class Measured:
    """What the bound and the margins need from a set of sounds (float arrays)."""

    def __init__(self, music, effects):
        self.music_peak = {k: (float(m.max()), float(-m.min())) for k, m in music.items()}
        self.music_rms = {k: float(np.sqrt(np.mean(np.asarray(m, dtype=np.float64) ** 2, axis=1)).max())
                          for k, m in music.items()}
        self.tails = {name: peaks_after(np.asarray(x, dtype=np.float64)) for name, x in effects.items()}
        self.active = {name: active_rms(x) for name, x in effects.items()}

    def tail(self, cue, sign, gap_s):
        arr = self.tails[cue][sign]
        i = int(round(gap_s * SR))
        return float(arr[i]) if i < len(arr) else 0.0

    def effects_peak(self, cues):
        """Worst sum of the effects, per sign: the last cue's peak plus what the others can still add."""
        best = [0.0, 0.0]
        for sign in (0, 1):
            for last, (cue, step) in enumerate(cues):
                total = self.tail(cue, sign, 0.0)
                for other, (ocue, ostep) in enumerate(cues):
                    if other != last and ostep <= step:
                        total += self.tail(ocue, sign, min_gap_s(ostep, step))
                best[sign] = max(best[sign], total)
        return best

    def bound(self, cues):
        """(peak, track, sign) of the worst case of a coincidence over every track."""
        eff = self.effects_peak(cues)
        worst = (0.0, None, None)
        for k, (pos, neg) in self.music_peak.items():
            for sign, m in ((0, pos), (1, neg)):
                peak = m * MUSIC_GAIN + eff[sign] * EFFECT_GAIN
                if peak > worst[0]:
                    worst = (peak, k, "+" if sign == 0 else "-")
        return worst

    def worst(self):
        return max(((self.bound(cues), name) for name, cues in coincidences()), key=lambda item: item[0][0])

    def voice_margins_db(self):
        music = max(self.music_rms.values()) * MUSIC_GAIN
        return {v: 20 * np.log10(self.active[v] * EFFECT_GAIN / music) for v in VOICES}


def active_rms(x):
    """RMS of the sounding part: 10 ms windows within 40 dB of the loudest one."""
    x = np.asarray(x, dtype=np.float64)
    n = len(x) // SPOKEN_WINDOW
    windows = x[:n * SPOKEN_WINDOW].reshape(n, SPOKEN_WINDOW)
    level = np.sqrt(np.mean(windows ** 2, axis=1))
    keep = windows[level >= level.max() * 10 ** (-SPOKEN_BELOW_LOUDEST_DB / 20)]
    return float(np.sqrt(np.mean(keep ** 2)))


def longest_gap_s(music):
    """Longest run of quiet 10 ms windows with the track looping (its end joined to its start),
    and the quiet run the track opens with."""
    m = np.asarray(music, dtype=np.float64)
    n = m.shape[1] // SPOKEN_WINDOW
    level = np.sqrt(np.mean(m[:, :n * SPOKEN_WINDOW].reshape(2, n, SPOKEN_WINDOW) ** 2, axis=2)).max(axis=0)
    rms = np.sqrt(np.mean(m ** 2, axis=1)).max()
    quiet = level < rms * 10 ** (-SILENCE_BELOW_RMS_DB / 20)
    if quiet.all():
        return n * SPOKEN_WINDOW / SR, n * SPOKEN_WINDOW / SR
    opening = int(np.argmin(quiet))
    twice = np.concatenate([quiet, quiet]).astype(np.int64)
    runs = np.diff(np.concatenate([[0], np.flatnonzero(np.diff(np.concatenate([[0], twice, [0]])))]))
    longest = int(runs[1::2].max()) if len(runs) > 1 else 0
    return longest * SPOKEN_WINDOW / SR, opening * SPOKEN_WINDOW / SR


def plan(music, effects):
    """Gains for every track and effect: the tracks at one RMS, each effect at its
    LEVEL_DB against it, and all of it scaled so the worst coincidence peaks at
    BOUND_TARGET at the game's gains. Returns ({track: gain}, {effect: gain})."""
    # Every track at an RMS of 1 (at the game's music gain), every effect at its
    # level against that; then one factor for all.
    music_gain = {k: 1.0 / (np.sqrt(np.mean(np.asarray(m, dtype=np.float64) ** 2, axis=1)).max() * MUSIC_GAIN)
                  for k, m in music.items()}
    effect_gain = {name: 10 ** (LEVEL_DB[name] / 20) / (active_rms(x) * EFFECT_GAIN) for name, x in effects.items()}
    unit = Measured({k: m * music_gain[k] for k, m in music.items()},
                    {name: x * effect_gain[name] for name, x in effects.items()})
    (peak, _, _), _ = unit.worst()
    scale = BOUND_TARGET / peak
    return ({k: g * scale for k, g in music_gain.items()}, {name: g * scale for name, g in effect_gain.items()})


def problems(measured, gaps):
    out = []
    (peak, track, _), name = measured.worst()
    if peak > BOUND_LIMIT:
        out.append("worst case %.3f on track %d: %s" % (peak, track, name))
    for voice, margin in measured.voice_margins_db().items():
        if margin < 0.0:
            out.append("%s is %.2f dB under the music" % (voice, -margin))
    for k, (longest, opening) in gaps.items():
        if longest > MAX_GAP_S or opening > MAX_GAP_S:
            out.append("track %d has a gap of %.0f ms" % (k, max(longest, opening) * 1000))
    return out


def report(measured, gaps):
    lines = []
    (peak, track, sign), name = measured.worst()
    lines.append("worst case %.3f (%.2f dBFS) on track %d (%s): %s" % (peak, 20 * np.log10(peak), track, sign, name))
    for voice, margin in sorted(measured.voice_margins_db().items()):
        lines.append("voice %-13s %+.2f dB over the loudest music" % (voice, margin))
    for k in sorted(gaps):
        lines.append("track %d: longest gap %.0f ms, %.0f ms at its start" % (k, gaps[k][0] * 1000, gaps[k][1] * 1000))
    return "\n".join(lines)
