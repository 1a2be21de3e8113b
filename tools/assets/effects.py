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

EFFECT_NAMES = ["begin", "excellent", "gameover", "start", "die", "rankup", "line", "triangle", "square",
                "pentagon", "vortane", "menuselect", "menuchoose", "awesome", "wonderful", "zarvivortane"]


def speak(words, path):
    """A deep, slow announcer voice with a little room, at 44.1 kHz mono."""
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "voice.wav")
        subprocess.run(["espeak-ng", "-v", "en-us+m3", "-s", "125", "-p", "28", "-w", raw, words],
                       check=True)
        subprocess.run(["sox", "-R", raw, "-r", str(SR), "-c", "1", "-b", "16", path,
                        "gain", "-8", "highpass", "90", "bass", "+4", "treble", "+2", "reverb", "25", "50", "40",
                        "silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.2%", "reverse",
                        "pad", "0", "0.25", "norm", "-1"], check=True)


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
    return out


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
                      env=(0.001, 0.02, 0.1, 0.01))
    return 0.6 * note


SYNTHESISED = {
    "start": start_sound,
    "die": die_sound,
    "rankup": rankup_sound,
    "menuselect": menuselect_sound,
    "menuchoose": menuchoose_sound,
}


def render(name, wav_path):
    if name in VOICES:
        speak(VOICES[name], wav_path)
        return
    x = SYNTHESISED[name]()
    x = x / np.abs(x).max() * 0.89
    write_wav(wav_path, x[np.newaxis, :])


def write_wav(path, sound):
    """16-bit WAV of a (channels, frames) float array."""
    import wave
    data = (np.clip(sound.T, -1.0, 1.0) * 32767.0).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(sound.shape[0])
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())
