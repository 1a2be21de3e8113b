"""Pulse tables: one whole number per sixtieth of a second of a track, from its envelope.

The envelope is the RMS of the mono mix over hops of 2048 samples (about 46 ms),
so each value holds for two or three table entries. It is mapped to the table's
range by top * (rms / ref) ** gamma: ref is a high percentile of the track's
envelope (the loudest moments reach the top) and gamma is solved so that the
table meets its fixed figures (how many values have one digit, two or three,
which fixes the length of the text). The few entries the game's design fixes
(the opening values, the first top value, the silent runs) are set as given,
and a handful of values at the 9/10 boundary are nudged to hit the counts
exactly.
"""

import numpy as np

from synth import SR

ENTRY = SR // 60  # 735 samples per table entry
HOP = 2048


def envelope(sound, n):
    mono = sound.mean(axis=0).astype(np.float64)
    hops = -(-len(mono) // HOP)
    x = np.zeros(hops * HOP)
    x[:len(mono)] = mono
    rms = np.sqrt(np.mean(x.reshape(hops, HOP) ** 2, axis=1))
    idx = np.minimum((np.arange(n) * ENTRY) // HOP, hops - 1)
    return rms[idx]


def text_of(values):
    return ", ".join(str(int(v)) for v in values)


def counts(v):
    v = np.asarray(v)
    return int(np.sum(v < 10)), int(np.sum((v >= 10) & (v < 100))), int(np.sum(v >= 100))


class TableSpec:
    def __init__(self, n, top, fixed, first_top=None, ref_percentile=99.5, balance=None, low=0):
        self.n = n
        self.top = top
        self.fixed = fixed            # {index: value}
        self.first_top = first_top    # index of the first entry at the top value
        self.ref_percentile = ref_percentile
        self.balance = balance        # f(values) -> int, 0 when the digit counts are right
        self.low = low


def apply_rules(v, goal):
    if goal.first_top is not None:
        v[:goal.first_top] = np.minimum(v[:goal.first_top], goal.top - 1)
        v[goal.first_top] = goal.top
    for i, val in goal.fixed.items():
        v[i] = val
    return v


def quantise(env, ref, gamma, goal):
    x = goal.top * np.clip(env / ref, 0.0, None) ** gamma
    v = np.clip(np.floor(x + 0.5), goal.low, goal.top).astype(np.int64)
    return apply_rules(v, goal), x


def fit(env, goal):
    free = np.ones(goal.n, dtype=bool)
    free[list(goal.fixed)] = False
    if goal.first_top is not None:
        free[goal.first_top] = False
    ref = float(np.percentile(env[free & (env > 0)], goal.ref_percentile))
    if goal.balance is None:
        return quantise(env, ref, 1.0, goal)[0]

    # balance(values) falls as gamma rises (more small values); bisect on it.
    lo, hi = 0.2, 6.0
    for _ in range(60):
        mid = 0.5 * (lo + hi)
        v, _ = quantise(env, ref, mid, goal)
        if goal.balance(v) > 0:
            lo = mid
        else:
            hi = mid
    v, x = quantise(env, ref, hi, goal)
    # Nudge boundary values: balance > 0 means too few one-digit values
    # (or too many 100s), so move 10s down to 9; < 0 the other way.
    need = goal.balance(v)
    if need > 0:
        cand = np.where(free & (v == 10))[0]
        cand = cand[np.argsort(x[cand])][:need]
        v[cand] = 9
    elif need < 0:
        cand = np.where(free & (v == 9))[0]
        cand = cand[np.argsort(-x[cand])][:-need]
        v[cand] = 10
    assert goal.balance(v) == 0, (goal.balance(v), need)
    return v


# The figures each table must meet. Counts per text: values with one digit (a),
# two (b) and three (c); the text's length is a + 2b + 3c + 2 * (n - 1).

def table1_spec():
    fixed = {i: 0 for i in range(10)}
    given = [13, 13, 13, 13, 13, 13, 13, 12, 12, 13, 13, 13, 11, 11, 12, 12, 13, 13, 13, 14]
    fixed.update({10 + k: val for k, val in enumerate(given)})
    fixed.update({i: 0 for i in range(11367, 11441)})
    # 45204 characters over 11441 values: exactly 558 one-digit values.
    return TableSpec(11441, 80, fixed, first_top=7289, ref_percentile=99.0,
                     balance=lambda v: 558 - counts(v)[0])


def table2_spec():
    fixed = {i: 0 for i in range(11)}
    given = [4] * 6 + [12] * 3 + [5] * 5 + [7] * 3 + [12, 12]
    fixed.update({11 + k: val for k, val in enumerate(given)})
    for k, val in enumerate([11, 11, 9, 9, 9]):
        fixed[8825 + k] = val
    # 34958 characters over 8830 values: one-digit count minus 100s count is 360.
    return TableSpec(8830, 100, fixed, first_top=3158, ref_percentile=99.3,
                     balance=lambda v: 360 - (counts(v)[0] - counts(v)[2]))


def table3_spec():
    fixed = {i: 0 for i in range(10)}
    given = [84, 84, 71, 71, 71, 71, 71, 35, 35, 69, 69, 69, 55, 55, 61, 61, 61, 55, 55, 55]
    fixed.update({10 + k: val for k, val in enumerate(given)})
    fixed[30] = 100
    # Track 5's opening (its table read backwards) fixes entries 9670..9675.
    for k, val in enumerate([13, 13, 13, 13, 11, 11]):
        fixed[9670 + k] = val
    fixed.update({i: 0 for i in range(9676, 9734)})
    # 39044 characters over 9734 values: 100s count minus one-digit count is 110.
    return TableSpec(9734, 100, fixed, ref_percentile=97.0,
                     balance=lambda v: (counts(v)[2] - counts(v)[0]) - 110)


def spare_spec():
    fixed = {i: 0 for i in range(10)}
    return TableSpec(11212, 99, fixed, ref_percentile=99.5)


def table4():
    i = np.arange(9734)
    return 60 - np.abs((i % 60) - 30)


def table5(t3):
    return np.concatenate([np.zeros(99, dtype=np.int64), t3[10:9676], np.zeros(78, dtype=np.int64)])


EXPECTED = {
    # table: (values in text, characters, lowest, highest)
    1: (11441, 45204, 0, 80),
    2: (8830, 34958, 0, 100),
    3: (9734, 39044, 0, 100),
    4: (9734, 38934, 30, 60),
    5: (9843, 39371, 0, 100),
    6: (11212, None, 0, 99),
}


def check(tables):
    for k, (count, chars, lo, hi) in EXPECTED.items():
        v = np.asarray(tables[k])
        text = text_of(v)
        assert len(v) == count, (k, len(v))
        assert chars is None or len(text) == chars, (k, len(text), chars)
        assert v.min() == lo and v.max() == hi, (k, v.min(), v.max())


def write_cpp(tables, path):
    used = {1: 11441, 2: 8830, 3: 9734, 4: 9734, 5: 9844, 6: 11212}
    lines = ["// Written by tools/assets/make_assets.py from the game's own music: regenerate, don't edit.",
             "// One value per sixtieth of a second of track position, joined by \", \".",
             "",
             "#include \"audio/pulsetables.h\"",
             "",
             "namespace audio {",
             "",
             "namespace {",
             ""]
    for k in sorted(tables):
        text = text_of(tables[k])
        lines.append("const char pulseTable%d[] =" % k)
        # Break the text into literals of about 20 values; adjacent literals join.
        parts = text.split(", ")
        for start in range(0, len(parts), 20):
            piece = ", ".join(parts[start:start + 20])
            if start + 20 < len(parts):
                piece += ", "
            lines.append("    \"%s\"" % piece)
        lines[-1] += ";"
        lines.append("")
    lines.append("}  // namespace")
    lines.append("")
    lines.append("const char* pulseTableText(int track) {")
    lines.append("    switch (track) {")
    for k in range(1, 6):
        lines.append("    case %d: return pulseTable%d;" % (k, k))
    lines.append("    default: return track >= spareTableTrack ? pulseTable6 : nullptr;")
    lines.append("    }")
    lines.append("}")
    lines.append("")
    lines.append("int pulseTableValuesUsed(int track) {")
    lines.append("    switch (track) {")
    for k in range(1, 6):
        lines.append("    case %d: return %d;" % (k, used[k]))
    lines.append("    default: return track >= spareTableTrack ? %d : 0;" % used[6])
    lines.append("    }")
    lines.append("}")
    lines.append("")
    lines.append("}  // namespace audio")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
