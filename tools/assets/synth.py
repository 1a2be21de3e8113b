"""Small additive synthesiser and drum machine for the game's music.

Everything renders at 44.1 kHz into float32 numpy arrays. Tonal voices are
additive: each harmonic of a saw or square wave is weighted by the magnitude
response of a resonant two-pole low-pass whose cutoff moves with an envelope,
which gives clean, alias-free filter sweeps without a per-sample loop.
One-shots are cached, since a track repeats the same notes many times.
"""

import math

import numpy as np

SR = 44100


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def seconds(n):
    return np.arange(n, dtype=np.float64) / SR


def lowpass_gain(freq, cutoff, resonance):
    """Magnitude of a two-pole resonant low-pass at freq (cutoff may be an array)."""
    r = freq / cutoff
    return 1.0 / np.sqrt((1.0 - r * r) ** 2 + (r / resonance) ** 2)


def adsr(n, attack, decay, sustain, release, hold=None):
    """Amplitude envelope of n samples; release starts at hold seconds (default: end)."""
    t = seconds(n)
    hold = (n / SR - release) if hold is None else hold
    env = np.where(t < attack, t / max(attack, 1e-6),
                   sustain + (1.0 - sustain) * np.exp(-(t - attack) / max(decay, 1e-6)))
    rel = t > hold
    if np.any(rel):
        level = env[np.argmax(rel)]
        env = np.where(rel, level * np.exp(-(t - hold) / max(release / 4.0, 1e-6)), env)
    return env.astype(np.float64)


_cache = {}


def cached(key, make):
    if key not in _cache:
        _cache[key] = make()
    return _cache[key]


def tone(freq, dur, shape="saw", cutoff=(3000.0, 800.0, 0.1), resonance=1.2,
         env=(0.005, 0.2, 0.6, 0.05), detune=(0.0,), top=12000.0, seed=0):
    """One note: a saw or square (or sine) through a swept resonant low-pass.

    cutoff is (start Hz, end Hz, time constant s); detune lists voice offsets in
    cents, summed with random start phases (seeded, so renders repeat exactly).
    """
    key = ("tone", round(freq, 3), round(dur, 4), shape, cutoff, resonance, env, detune, top, seed)

    def make():
        n = max(1, int(dur * SR))
        t = seconds(n)
        c0, c1, tau = cutoff
        fc = c1 + (c0 - c1) * np.exp(-t / max(tau, 1e-6))
        out = np.zeros(n)
        rng = np.random.RandomState(seed + int(freq * 10) % 9973)
        for cents in detune:
            f0 = freq * 2.0 ** (cents / 1200.0)
            if shape == "sine":
                out += np.sin(2 * math.pi * f0 * t + rng.uniform(0, 2 * math.pi))
                continue
            kmax = int(min(top, SR * 0.45) / f0)
            for k in range(1, kmax + 1):
                if shape == "square" and k % 2 == 0:
                    continue
                g = lowpass_gain(k * f0, fc, resonance) / k
                if g.max() < 2e-4:
                    continue
                out += g * np.sin(2 * math.pi * k * f0 * t + rng.uniform(0, 2 * math.pi))
        out /= max(1, len(detune)) ** 0.5
        a, d, s, r = env
        out *= adsr(n, a, d, s, r)
        return out.astype(np.float32)

    return cached(key, make)


def chord(freqs, dur, **kw):
    return np.sum([tone(f, dur, **kw) for f in freqs], axis=0).astype(np.float32)


def _noise(n, seed):
    return np.random.RandomState(seed).uniform(-1.0, 1.0, n)


def _shape_spectrum(x, low=None, high=None, peak=None, width=None):
    """Band-limit a one-shot in the frequency domain (highpass above low, lowpass below high)."""
    goal = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1.0 / SR)
    g = np.ones_like(f)
    if low is not None:
        g *= 1.0 / np.sqrt(1.0 + (low / np.maximum(f, 1.0)) ** 4)
    if high is not None:
        g *= 1.0 / np.sqrt(1.0 + (f / high) ** 4)
    if peak is not None:
        g *= np.exp(-0.5 * ((f - peak) / width) ** 2)
    return np.fft.irfft(goal * g, len(x))


def kick(punch=1.0, length=0.42, low=46.0, high=160.0, click=0.25):
    key = ("kick", punch, length, low, high, click)

    def make():
        n = int(length * SR)
        t = seconds(n)
        freq = low + (high - low) * np.exp(-t / 0.035)
        phase = 2 * math.pi * np.cumsum(freq) / SR
        body = np.sin(phase) * np.exp(-t / (length * 0.38))
        body = np.tanh(body * (1.0 + punch))
        clk = _shape_spectrum(_noise(n, 3), low=1500, high=7000) * np.exp(-t / 0.004) * click
        out = body + clk
        return (out / np.abs(out).max()).astype(np.float32)

    return cached(key, make)


def snare(tone_hz=190.0, length=0.22, snap=1.0, seed=5):
    key = ("snare", tone_hz, length, snap, seed)

    def make():
        n = int(length * SR)
        t = seconds(n)
        body = np.sin(2 * math.pi * tone_hz * t) * np.exp(-t / 0.05)
        noise = _shape_spectrum(_noise(n, seed), low=900, high=9000) * np.exp(-t / (length * 0.3))
        out = 0.6 * body + snap * noise
        return (out / np.abs(out).max()).astype(np.float32)

    return cached(key, make)


def clap(length=0.3, seed=7):
    key = ("clap", length, seed)

    def make():
        n = int(length * SR)
        t = seconds(n)
        noise = _shape_spectrum(_noise(n, seed), peak=1300, width=700)
        env = np.zeros(n)
        for i, at in enumerate((0.0, 0.011, 0.022, 0.031)):
            env += np.where(t >= at, np.exp(-(t - at) / (0.008 if i < 3 else 0.09)), 0.0)
        out = noise * env
        return (out / np.abs(out).max()).astype(np.float32)

    return cached(key, make)


def hat(open_=False, seed=11):
    key = ("hat", open_, seed)

    def make():
        length = 0.32 if open_ else 0.06
        n = int(length * SR)
        t = seconds(n)
        noise = _shape_spectrum(_noise(n, seed), low=7000, high=16000)
        out = noise * np.exp(-t / (0.09 if open_ else 0.014))
        return (out / np.abs(out).max()).astype(np.float32)

    return cached(key, make)


def crash(length=2.4, seed=13):
    key = ("crash", length, seed)

    def make():
        n = int(length * SR)
        t = seconds(n)
        noise = _shape_spectrum(_noise(n, seed), low=3500, high=14000)
        ring = sum(np.sin(2 * math.pi * f * t) for f in (3150.0, 4470.0, 5930.0)) * 0.05
        out = (noise + ring) * np.exp(-t / (length * 0.28))
        return (out / np.abs(out).max()).astype(np.float32)

    return cached(key, make)


def riser(length, seed=17, fade=0.0):
    """Noise swelling up through a rising band, for builds; fade (s) closes it off."""
    key = ("riser", round(length, 4), seed, fade)

    def make():
        n = int(length * SR)
        t = seconds(n)
        x = _noise(n, seed)
        # A rising band: split into slices, each band-passed a little higher.
        out = np.zeros(n)
        slices = 24
        edges = np.linspace(0, n, slices + 1).astype(int)
        for i in range(slices):
            a, b = edges[i], edges[i + 1]
            if b - a < 64:
                continue
            centre = 400.0 * (20.0 ** (i / slices))
            out[a:b] = _shape_spectrum(x[a:b], peak=centre, width=centre * 0.5)
        out = out / (np.abs(out).max() + 1e-9)
        out *= (t / (n / SR)) ** 2
        if fade > 0.0:
            out *= np.clip((n / SR - t) / fade, 0.0, 1.0)
        return out.astype(np.float32)

    return cached(key, make)


def downlifter(length=1.6, seed=19):
    key = ("down", length, seed)

    def make():
        n = int(length * SR)
        t = seconds(n)
        freq = 900.0 * np.exp(-t / 0.4) + 60.0
        phase = 2 * math.pi * np.cumsum(freq) / SR
        out = np.sin(phase) * np.exp(-t / 0.5) + 0.3 * _shape_spectrum(_noise(n, seed), low=2000) * np.exp(-t / 0.3)
        return (out / np.abs(out).max()).astype(np.float32)

    return cached(key, make)


class Mix:
    """A stereo bus: one-shots are added at sample positions with a gain and a pan."""

    def __init__(self, n):
        self.buf = np.zeros((2, n), dtype=np.float32)

    @property
    def n(self):
        return self.buf.shape[1]

    def add(self, at, sound, gain=1.0, pan=0.0):
        """Adds a mono one-shot; whatever runs past the end comes round to the start (tracks loop)."""
        if gain == 0.0:
            return
        angle = (pan + 1.0) * math.pi / 4.0
        left = sound * (gain * math.cos(angle) * math.sqrt(2.0))
        right = sound * (gain * math.sin(angle) * math.sqrt(2.0))
        self.add_stereo(at, np.stack([left, right]))

    def add_stereo(self, at, stereo, gain=1.0):
        at = int(round(at)) % self.n
        done = 0
        while done < stereo.shape[1]:
            m = min(stereo.shape[1] - done, self.n - at)
            self.buf[:, at:at + m] += stereo[:, done:done + m] * gain
            done += m
            at = 0


def ping_pong(buf, delay_s, feedback=0.45, taps=5, wet=0.5):
    """Dotted-echo delay that alternates sides; the echoes of the last notes sound over the first."""
    d = int(delay_s * SR)
    out = buf.copy()
    mono = buf.mean(axis=0)
    for i in range(1, taps + 1):
        out[i % 2] += np.roll(mono, d * i) * (wet * feedback ** (i - 1))
    return out


def duck(n, kick_positions, depth=0.6, release=0.14):
    """Gain curve that dips at each kick and recovers: the pumping of a sidechain.

    The track loops, so before its first kick it is still recovering from its last."""
    pos = np.array(sorted(set(int(p) % n for p in kick_positions)), dtype=np.int64)
    last = np.full(n, -10 ** 9, dtype=np.int64)
    if len(pos):
        last[pos] = pos
        last[0] = max(last[0], pos[-1] - n)
        last = np.maximum.accumulate(last)
    since = (np.arange(n) - last) / SR
    attack = np.clip(since / 0.004, 0.0, 1.0)
    g = 1.0 - depth * attack * np.exp(-since / release)
    g = np.where(since > 5.0, 1.0, g)
    return g.astype(np.float32)
