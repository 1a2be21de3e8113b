"""The game's sound effects: voice cues spoken by espeak-ng, the rest synthesised."""

import math
import os
import subprocess
import tempfile

import numpy as np

import synth
from synth import SR, midi_hz

# effectIndex name -> words spoken (None: a synthesised effect).
VOICES = {
    "begin": "begin",
    "excellent": "excellent!",
    "gameover": "game over",
    "line": "line",
    "triangle": "triangle",
    "square": "square",
    "pentagon": "pentagon",
    "vortane": "vortane",
    "awesome": "awesome!",
    "wonderful": "wonderful!",
    "zarvivortane": "zarvi vortane",
}

FADE_IN_S = 0.005   # raised cosine: a cue never starts with a click
FADE_OUT_S = 0.03

EFFECT_NAMES = ["begin", "excellent", "gameover", "start", "die", "rankup", "line", "triangle", "square",
                "pentagon", "vortane", "menuselect", "menuchoose", "awesome", "wonderful", "zarvivortane"]


def speak(words):
    """A deep, slow announcer voice, shaped to carry over the music: mono float, peak 1."""
    return shape(raw_voice(words), level_above_db=-24.0, ratio=3.0)


def raw_voice(words):
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "voice.wav")
        out = os.path.join(tmp, "shaped.f32")
        subprocess.run(["espeak-ng", "-v", "en-us+m3", "-s", "125", "-p", "28", "-w", raw, words],
                       check=True)
        # Phase rotation (the all-passes) evens out the buzz of the synthetic
        # glottal pulses without changing how the voice sounds.
        subprocess.run(["sox", "-R", raw, "-r", str(SR), "-c", "1", "-t", "f32", out,
                        "gain", "-8", "highpass", "90", "bass", "+4", "treble", "+2",
                        "allpass", "150", "0.7q", "allpass", "300", "0.7q", "allpass", "600", "0.7q",
                        "allpass", "1200", "0.7q", "reverb", "25", "50", "40",
                        "silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.2%", "reverse"],
                       check=True)
        return np.fromfile(out, dtype="<f4").astype(np.float64)


def _sliding(x, n, reduce):
    from numpy.lib.stride_tricks import sliding_window_view
    padded = np.pad(x, (n // 2, n - 1 - n // 2), mode="edge")
    return reduce(sliding_window_view(padded, n), axis=1)


def _smooth(g, n):
    k = np.hanning(n)
    return np.convolve(np.pad(g, (n // 2, n - 1 - n // 2), mode="edge"), k / k.sum(), mode="valid")


def shape(x, level_above_db, ratio):
    """Evens out a cue's level: a compressor on the 10 ms level (above
    level_above_db from the loudest sample, by ratio), and nothing after it that
    would bend the wave, so the cue keeps its peaks (a voice keeps a crest factor
    of 11 dB or more). A raised-cosine fade-in and a short fade-out; peak 1."""
    x = x / np.abs(x).max()
    level = _sliding(np.sqrt(np.convolve(x * x, np.ones(441) / 441, mode="same")) + 1e-9, 221, np.max)
    over = np.maximum(20 * np.log10(level) - level_above_db, 0.0)
    x = x * _smooth(10 ** (-over * (1 - 1 / ratio) / 20), 441)
    fade_in = min(len(x), int(round(FADE_IN_S * SR)))
    x[:fade_in] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(fade_in) / fade_in)
    fade_out = min(len(x), int(FADE_OUT_S * SR))
    x[len(x) - fade_out:] *= np.linspace(1.0, 0.0, fade_out)
    out = np.concatenate([x, np.zeros(int(0.05 * SR))])
    return out / np.abs(out).max()


def _env(n, attack, tau):
    t = synth.seconds(n)
    return np.minimum(t / attack, 1.0) * np.exp(-t / tau)


def _sweep(f0, f1, length, shape="sine"):
    n = int(length * SR)
    t = synth.seconds(n)
    freq = f0 * (f1 / f0) ** (t / length)
    phase = 2 * math.pi * np.cumsum(freq) / SR
    if shape == "square":
        return np.tanh(4.0 * np.sin(phase))
    return np.sin(phase)


def start_sound():
    """A bright rising sweep with a chord on top: a run begins."""
    n = int(0.9 * SR)
    out = np.zeros(n)
    sweep = _sweep(220.0, 1760.0, 0.35, "square") * _env(int(0.35 * SR), 0.01, 0.3)
    out[:len(sweep)] += 0.35 * sweep
    for k, m in enumerate((69, 76, 81, 88)):
        note = synth.tone(midi_hz(m), 0.6, shape="saw", cutoff=(6000.0, 2000.0, 0.2), resonance=1.2,
                          env=(0.004, 0.25, 0.2, 0.1))
        at = int((0.25 + 0.05 * k) * SR)
        m_ = min(len(note), n - at)
        out[at:at + m_] += 0.3 * note[:m_]
    return out


def die_sound():
    """A burst of noise over a falling growl: the run is over."""
    n = int(1.3 * SR)
    t = synth.seconds(n)
    noise = np.random.RandomState(31).uniform(-1, 1, n)
    burst = synth._shape_spectrum(noise, high=4000.0) * np.exp(-t / 0.25)
    growl = _sweep(180.0, 35.0, 1.3, "square") * np.exp(-t / 0.5)
    thud = synth.kick(punch=2.0, length=0.6)
    out = 0.55 * burst + 0.4 * growl
    out[:len(thud)] += 0.8 * thud
    # It swells in over 4 ms: heard as a blow, not as a click.
    return out * np.minimum(t / 0.004, 1.0)


def rankup_sound():
    """Three quick rising notes with a shimmer: a new rank."""
    n = int(0.8 * SR)
    out = np.zeros(n)
    for k, m in enumerate((72, 79, 84)):
        note = synth.tone(midi_hz(m), 0.5, shape="square", cutoff=(5000.0, 2500.0, 0.1), resonance=1.5,
                          env=(0.003, 0.15, 0.3, 0.1))
        at = int(0.07 * k * SR)
        out[at:at + len(note)] += 0.35 * note
    return out


def menuselect_sound():
    """Two short tones a fifth apart: a choice confirmed."""
    out = np.zeros(int(0.2 * SR))
    for k, m in enumerate((76, 83)):
        note = synth.tone(midi_hz(m), 0.1, shape="square", cutoff=(4000.0, 2500.0, 0.05), resonance=1.2,
                          env=(0.002, 0.05, 0.4, 0.02))
        at = int(0.06 * k * SR)
        out[at:at + len(note)] += 0.5 * note
    return out


def menuchoose_sound():
    """A short tick: the cursor moved."""
    note = synth.tone(midi_hz(88), 0.06, shape="square", cutoff=(5000.0, 3000.0, 0.02), resonance=1.0,
                      env=(0.004, 0.02, 0.1, 0.01))
    return 0.6 * note


SYNTHESISED = {
    "start": start_sound,
    "die": die_sound,
    "rankup": rankup_sound,
    "menuselect": menuselect_sound,
    "menuchoose": menuchoose_sound,
}


def render(name):
    """The effect as mono float, peak 1; its level in the game is set by mixplan.py."""
    if name in VOICES:
        return speak(VOICES[name])
    return shape(SYNTHESISED[name](), level_above_db=-18.0, ratio=2.0)


def write_wav(path, sound):
    """16-bit WAV of a (channels, frames) float array."""
    import wave
    data = np.round(np.clip(sound.T, -1.0, 1.0) * 32767.0).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(sound.shape[0])
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())
