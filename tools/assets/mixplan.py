"""How loud each file is: the game's gains, the loudness targets and the one peak rule.

The files are levelled by loudness, as players expect of a game: every music
track at MUSIC_LUFS (ITU-R BS.1770: K-weighted, gated, integrated) at the
game's music gain, the voices just over the loudest track, the other cues
under it. The game does no mixing of its own; OpenAL Soft's output limiter
(which the player asks for) holds the rare pile-up of many cues. One rule
keeps the common case clear of it: the music, any one voice and any one of
the rank-up, death and start cues, peak on peak with the same sign, stay at
or under RULE_LIMIT_DBFS at the game's gains.

The game's gains (per output channel, master volume and track volume at most 1):
  music: the two channels of a track play from sources hard left and right, at
         the centre pan weight 0.70710677;
  effects: a mono source at the listener, which OpenAL Soft 1.19 renders to each
         stereo channel at 0.59566 (a full-scale mono source at the listener
         peaks at -4.50 dBFS on both channels; measured with its wave backend).
"""

import numpy as np

SR = 44100
MUSIC_GAIN = 0.70710677
EFFECT_GAIN = 0.59566
VOICES = ("begin", "excellent", "gameover", "line", "triangle", "square", "pentagon", "vortane", "awesome",
          "wonderful", "zarvivortane")
RULE_CUES = ("rankup", "die", "start")

MUSIC_LUFS = -22.0
MUSIC_LUFS_TOLERANCE = 0.1   # what the encoded tracks may miss their aim by (the data test allows 1 LU)
# Track 1's quiet build before its drop (from 108.6 s) hovers at the gap
# threshold, within 0.1 dB of it for 0.4 s: at -22.0 LUFS the encoder tips one
# 10 ms window under it and joins two quiet runs into 110 ms; 0.4 LU louder it
# does not. The music itself must stay as it is (the pulse tables follow it).
MUSIC_TRIM_LU = {1: 0.4}
RULE_LIMIT_DBFS = -1.0
RULE_AIM_DBFS = -1.1         # room for what encoding does to the peaks after the last pass
VOICE_CREST_DB = 11.0        # peak over the RMS of the sounding part; natural speech has 14 to 19
ONSET_S = 0.001              # the first millisecond of a cue ...
ONSET_CEILING = 0.05         # ... stays under this share of its peak (the fade-in sees to it)

SPOKEN_WINDOW = 441          # 10 ms
SPOKEN_BELOW_LOUDEST_DB = 40.0
SILENCE_BELOW_RMS_DB = 30.0  # a 10 ms window this far under the track's RMS is a gap
MAX_GAP_S = 0.1
SEAM_WINDOWS = 10            # at the wrap, 100 ms either side must all sound

# The level of each effect against the loudest track's RMS (the voices' spoken
# part, the other effects' sounding part): voices just over the music, the cues
# under it, the menu clicks well under it. The three cues of the rule come down
# further where the rule needs it (fit_rule_cues).
LEVEL_DB = dict({v: 0.4 for v in VOICES}, start=-5.0, rankup=-5.0, die=-4.0, menuselect=-8.0, menuchoose=-6.0)


# --- loudness (ITU-R BS.1770-4) ------------------------------------------------------------------

def k_weighting(rate):
    """The two biquads of the K-weighting, (b, a) each, at any sample rate: the
    standard's high shelf and high pass from their analogue prototypes."""
    k = np.tan(np.pi * 1681.974450955533 / rate)
    q = 0.7071752369554196
    vh = 10 ** (3.999843853973347 / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = ([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
             [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    k = np.tan(np.pi * 38.13547087602444 / rate)
    q = 0.5003270373238773
    a0 = 1 + k / q + k * k
    high = ([1.0, -2.0, 1.0], [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    return shelf, high


def fast_size(n):
    """The smallest 2^a 3^b 5^c at or over n: FFT lengths numpy transforms quickly."""
    best = 1 << int(np.ceil(np.log2(n)))
    fives = 1
    while fives < best:
        threes = fives
        while threes < best:
            size = threes
            while size < n:
                size *= 2
            best = min(best, size)
            threes *= 3
        fives *= 5
    return best


def k_weighted(x, looped):
    """(channels, frames) through the K-weighting, by its frequency response. The
    filters hear two seconds before the start first: a looped track's own end (it
    rings into its start in the game), silence for any other sound."""
    n = x.shape[1]
    lead = 2 * SR
    before = x[:, -lead:] if looped else np.zeros((x.shape[0], lead))
    size = fast_size(n + lead)  # what wraps round lands in the lead, which is dropped
    z = np.exp(-1j * 2 * np.pi * np.fft.rfftfreq(size))
    response = np.ones_like(z)
    for b, a in k_weighting(SR):
        response *= (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)
    spectrum = np.fft.rfft(np.concatenate([before, x], axis=1), size, axis=1)
    return np.fft.irfft(spectrum * response, size, axis=1)[:, lead:lead + n]


def loudness(x, looped=False):
    """Integrated loudness in LUFS of (channels, frames), every channel weighted 1:
    400 ms blocks every 100 ms, gated at -70 LUFS and at 10 LU under the mean."""
    y = k_weighted(np.atleast_2d(np.asarray(x, dtype=np.float64)), looped)
    block, hop = 4 * SR // 10, SR // 10
    energy = np.concatenate([np.zeros((y.shape[0], 1)), np.cumsum(y * y, axis=1)], axis=1)
    starts = np.arange(0, y.shape[1] - block + 1, hop)
    power = ((energy[:, starts + block] - energy[:, starts]) / block).sum(axis=0)
    power = power[power > 10 ** ((-70 + 0.691) / 10)]
    if len(power) == 0:
        return -np.inf
    power = power[power > power.mean() * 0.1]
    return -0.691 + 10 * np.log10(power.mean())


def music_aim(k):
    return MUSIC_LUFS + MUSIC_TRIM_LU.get(k, 0.0)


def music_lufs(m):
    return loudness(np.asarray(m, dtype=np.float64) * MUSIC_GAIN, looped=True)


def effect_lufs(x):
    """A mono cue as the game plays it: the same on both output channels."""
    out = np.asarray(x, dtype=np.float64) * EFFECT_GAIN
    return loudness(np.vstack([out, out]))


# --- the other measures --------------------------------------------------------------------------

def active_rms(x):
    """RMS of the sounding part: 10 ms windows within 40 dB of the loudest one."""
    x = np.asarray(x, dtype=np.float64)
    n = len(x) // SPOKEN_WINDOW
    windows = x[:n * SPOKEN_WINDOW].reshape(n, SPOKEN_WINDOW)
    level = np.sqrt(np.mean(windows ** 2, axis=1))
    keep = windows[level >= level.max() * 10 ** (-SPOKEN_BELOW_LOUDEST_DB / 20)]
    return float(np.sqrt(np.mean(keep ** 2)))


def crest_db(x):
    return 20 * np.log10(np.abs(x).max() / active_rms(x))


def onset_share(x):
    """The first millisecond's largest sample over the cue's peak."""
    x = np.abs(np.asarray(x, dtype=np.float64))
    return float(x[:int(ONSET_S * SR)].max() / x.max())


def window_levels(m):
    """Loudest channel's RMS per 10 ms window, and the track's RMS."""
    m = np.asarray(m, dtype=np.float64)
    n = m.shape[1] // SPOKEN_WINDOW
    level = np.sqrt(np.mean(m[:, :n * SPOKEN_WINDOW].reshape(2, n, SPOKEN_WINDOW) ** 2, axis=2)).max(axis=0)
    return level, np.sqrt(np.mean(m ** 2, axis=1)).max()


def longest_gap_s(music):
    """Longest run of quiet 10 ms windows with the track looping (its end joined to its start),
    and the quiet run the track opens with."""
    level, rms = window_levels(music)
    n = len(level)
    quiet = level < rms * 10 ** (-SILENCE_BELOW_RMS_DB / 20)
    if quiet.all():
        return n * SPOKEN_WINDOW / SR, n * SPOKEN_WINDOW / SR
    opening = int(np.argmin(quiet))
    twice = np.concatenate([quiet, quiet]).astype(np.int64)
    runs = np.diff(np.concatenate([[0], np.flatnonzero(np.diff(np.concatenate([[0], twice, [0]])))]))
    longest = int(runs[1::2].max()) if len(runs) > 1 else 0
    return longest * SPOKEN_WINDOW / SR, opening * SPOKEN_WINDOW / SR


def seam_db(music):
    """The quietest 10 ms window within 100 ms of the wrap (the last windows, the
    one across the join, the first ones), in dB against the track's RMS."""
    m = np.asarray(music, dtype=np.float64)
    span = SEAM_WINDOWS * SPOKEN_WINDOW
    wrap = np.concatenate([m[:, -span:], m[:, :span]], axis=1)
    starts = np.arange(0, wrap.shape[1] - SPOKEN_WINDOW + 1, SPOKEN_WINDOW // 2)  # half a window apart
    level = min(np.sqrt(np.mean(wrap[:, s:s + SPOKEN_WINDOW] ** 2, axis=1)).max() for s in starts)
    return 20 * np.log10(level / window_levels(m)[1])


def peaks(music, effects):
    """The peaks at the game's gains, per sign: the loudest of all tracks
    [up, down], and each effect's (up, down)."""
    music_peak = [max(float(m.max()) for m in music.values()) * MUSIC_GAIN,
                  max(float(-m.min()) for m in music.values()) * MUSIC_GAIN]
    return music_peak, {name: (float(x.max()) * EFFECT_GAIN, float(-x.min()) * EFFECT_GAIN)
                        for name, x in effects.items()}


def rule_sums(music_peak, peak):
    """Every sum of the rule: (peak, voice, cue, sign)."""
    return [(music_peak[s] + peak[v][s] + peak[c][s], v, c, "+-"[s])
            for v in VOICES for c in RULE_CUES for s in (0, 1)]


def fit_rule_cues(music_peak, peak, aim_dbfs):
    """For each cue of the rule, the factor (at most 1) that brings its worst sum
    with the music and any voice to aim_dbfs."""
    aim = 10 ** (aim_dbfs / 20)
    return {c: min([1.0] + [(aim - music_peak[s] - max(peak[v][s] for v in VOICES)) / peak[c][s] for s in (0, 1)])
            for c in RULE_CUES}


class Measured:
    """What the targets and the rule need from a set of sounds (float arrays, at file level)."""

    def __init__(self, music, effects):
        self.music_lufs = {k: music_lufs(m) for k, m in music.items()}
        self.music_peak, self.peak = peaks(music, effects)
        self.music_rms = max(float(np.sqrt(np.mean(np.asarray(m, dtype=np.float64) ** 2, axis=1)).max())
                             for m in music.values()) * MUSIC_GAIN
        self.active = {name: active_rms(x) * EFFECT_GAIN for name, x in effects.items()}
        self.crest = {name: crest_db(x) for name, x in effects.items()}
        self.onset = {name: onset_share(x) for name, x in effects.items()}
        self.lufs = {name: effect_lufs(x) for name, x in effects.items()}

    def rule(self):
        """(peak, voice, cue, sign) of the worst sum of the rule."""
        return max(rule_sums(self.music_peak, self.peak))

    def voice_margins_db(self):
        return {v: 20 * np.log10(self.active[v] / self.music_rms) for v in VOICES}


def plan(music, effects):
    """Gains for every track and effect: each track at MUSIC_LUFS, each effect at
    its LEVEL_DB against the loudest track's RMS, and the rule's cues lowered where
    the rule needs it. Returns ({track: gain}, {effect: gain})."""
    music_gain = {k: 10 ** ((music_aim(k) - music_lufs(m)) / 20) for k, m in music.items()}
    music_rms = max(float(np.sqrt(np.mean(np.asarray(m, dtype=np.float64) ** 2, axis=1)).max()) * music_gain[k]
                    for k, m in music.items()) * MUSIC_GAIN
    effect_gain = {name: 10 ** (LEVEL_DB[name] / 20) * music_rms / (active_rms(x) * EFFECT_GAIN)
                   for name, x in effects.items()}
    music_peak, peak = peaks({k: m * music_gain[k] for k, m in music.items()},
                             {name: x * effect_gain[name] for name, x in effects.items()})
    factor = fit_rule_cues(music_peak, peak, RULE_AIM_DBFS)
    return music_gain, {name: g * factor.get(name, 1.0) for name, g in effect_gain.items()}


def problems(measured, gaps, seams):
    out = []
    for k, lufs in measured.music_lufs.items():
        if abs(lufs - music_aim(k)) > MUSIC_LUFS_TOLERANCE:
            out.append("track %d is at %.2f LUFS" % (k, lufs))
    peak, voice, cue, sign = measured.rule()
    if 20 * np.log10(peak) > RULE_LIMIT_DBFS:
        out.append("the music, %s and %s reach %.2f dBFS (%s)" % (voice, cue, 20 * np.log10(peak), sign))
    for voice, margin in measured.voice_margins_db().items():
        if margin < 0.0:
            out.append("%s is %.2f dB under the music" % (voice, -margin))
        if measured.crest[voice] < VOICE_CREST_DB:
            out.append("%s has a crest factor of %.2f dB" % (voice, measured.crest[voice]))
    for name, share in measured.onset.items():
        if share > ONSET_CEILING:
            out.append("%s starts at %.3f of its peak" % (name, share))
    for k, (longest, opening) in gaps.items():
        if longest > MAX_GAP_S or opening > MAX_GAP_S:
            out.append("track %d has a gap of %.0f ms" % (k, max(longest, opening) * 1000))
    for k, db in seams.items():
        if db < -SILENCE_BELOW_RMS_DB:
            out.append("track %d falls to %.1f dB at its wrap" % (k, db))
    return out


def report(measured, gaps, seams):
    lines = []
    for k in sorted(measured.music_lufs):
        lines.append("track %d: %.2f LUFS at the game's gain; longest gap %.0f ms, %.0f ms at its start, "
                     "quietest window at the wrap %.1f dB" % (k, measured.music_lufs[k], gaps[k][0] * 1000,
                                                              gaps[k][1] * 1000, seams[k]))
    lines.append("music peaks %.2f / %.2f dBFS (+/-)" % tuple(20 * np.log10(p) for p in measured.music_peak))
    for name in sorted(measured.peak):
        lines.append("%-13s %6.2f LUFS, %+6.2f dB against the music's RMS, crest %5.2f dB, peak %6.2f dBFS, "
                     "first ms %.3f of its peak" % (name, measured.lufs[name],
                                                    20 * np.log10(measured.active[name] / measured.music_rms),
                                                    measured.crest[name], 20 * np.log10(max(measured.peak[name])),
                                                    measured.onset[name]))
    peak, voice, cue, sign = measured.rule()
    lines.append("the rule's worst sum: %.2f dBFS (music, %s and %s, %s)" % (20 * np.log10(peak), voice, cue, sign))
    return "\n".join(lines)
