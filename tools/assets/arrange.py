"""Turns a track description (sections of bars with their layers) into audio.

A track is a list of sections. Each section starts at a fixed time and holds a
whole number of bars; its bar length is fitted so that the next section starts
exactly where it should (the start points the game seeks to fall on section
starts). A section is a list of blocks, each a few bars with the layers that
play in it.

Every track loops, so a track is rendered as a circle: its last section ends on
the first downbeat of the next time round, whatever rings past the end (notes,
echoes, reverb) sounds over the start, and the sidechain pumping carries over
the join. The beat therefore runs on through the loop without a gap.
"""

import os
import subprocess
import tempfile

import numpy as np

import synth
from synth import SR, midi_hz


class Song:
    def __init__(self, length_s, key_root, progression, seed=1):
        self.n = int(round(length_s * SR))
        self.root = key_root
        self.progression = progression  # list of (root offset, intervals)
        self.stems = {name: synth.Mix(self.n) for name in ("drums", "bass", "music", "pad", "fx", "lead")}
        self.kicks = []
        self.seed = seed
        self.sound = None

    # -- timing helpers -------------------------------------------------------
    def chord_at(self, bar_index, bars_per_chord=1):
        root, intervals = self.progression[(bar_index // bars_per_chord) % len(self.progression)]
        return self.root + root, intervals

    def render_section(self, start_s, bar_s, blocks):
        """Render blocks of (bars, layers) from start_s; returns the end time."""
        t = start_s
        for bars, layers in blocks:
            for b in range(bars):
                self.render_bar(t, bar_s, b, bars, layers)
                t += bar_s
        return t

    # -- one bar ----------------------------------------------------------------
    def render_bar(self, t0, bar_s, b, bars, L):
        step = bar_s / 16.0
        at = lambda s: (t0 + s * step) * SR  # noqa: E731
        last = b == bars - 1
        progress = b / max(1, bars - 1)
        bpc = L.get("bars_per_chord", 1)
        root, ivs = self.chord_at(b + L.get("chord_offset", 0), bpc)
        drums = self.stems["drums"]
        gain = L.get("gain", 1.0)

        if b == 0 and L.get("hit"):
            # A phrase that drops the beat still opens on a downbeat.
            drums.add(at(0), synth.kick(punch=1.8, length=0.7), 1.0 * gain)
            drums.add(at(0), synth.crash(), 0.3 * gain)
            self.kicks.append(at(0))
        if b == 0 and L.get("crash"):
            drums.add(at(0), synth.crash(), 0.32 * gain * L["crash"], 0.0)
        fill = L.get("fill") and last

        kick = L.get("kick")
        if kick:
            # A fill leaves the last sixteenth empty so the next phrase lands clean.
            steps = kick if not fill else [s for s in kick if s < 8] + [8, 10, 12]
            for s in steps:
                drums.add(at(s), synth.kick(punch=L.get("kick_punch", 1.2)), 0.95 * gain)
                self.kicks.append(at(s))
        for s in L.get("snare") or []:
            drums.add(at(s), synth.snare(tone_hz=L.get("snare_tone", 190.0)), 0.55 * gain, 0.05)
        for s in L.get("clap") or []:
            drums.add(at(s), synth.clap(), 0.5 * gain, -0.05)
        hats = L.get("hats")
        if hats:
            for s in range(16):
                if s in hats and not (fill and s == 15):
                    accent = 1.0 if s % 4 == 2 else 0.6
                    drums.add(at(s), synth.hat(), 0.16 * accent * gain, 0.3)
        for s in L.get("ohats") or []:
            drums.add(at(s), synth.hat(open_=True), 0.17 * gain, -0.25)
        if fill:
            for s in range(8, 15):
                drums.add(at(s), synth.snare(tone_hz=210.0, seed=6), (0.2 + 0.05 * (s - 8)) * gain, 0.1)
        if L.get("roll"):
            # A snare roll that tightens and swells across its block.
            density = 4 if progress < 0.5 else 8 if progress < 0.8 else 16
            for s in range(0, 16, 16 // density):
                g = 0.1 + 0.35 * (b + s / 16.0) / bars
                drums.add(at(s), synth.snare(tone_hz=230.0, seed=8), g * gain, 0.0)
        if L.get("riser") and b == 0:
            self.stems["fx"].add(at(0), synth.riser(bars * bar_s), 0.22 * gain * L["riser"], 0.0)
        if L.get("downlifter") and b == 0:
            self.stems["fx"].add(at(0), synth.downlifter(), 0.25 * gain, 0.0)

        bass = L.get("bass")
        if bass:
            self.render_bass(bass, at, step, root, ivs, gain, L, b, progress)
        arp = L.get("arp")
        if arp:
            self.render_arp(arp, at, step, root, ivs, gain, L, progress)
        if L.get("pad") and b % bpc == 0:
            notes = [root + 12 + i for i in ivs] + [root + 24 + ivs[0]]
            dur = bar_s * bpc + 0.6
            pad = synth.chord([midi_hz(m) for m in notes], round(dur, 2), shape="saw",
                              cutoff=(L.get("pad_cut", 1800.0), L.get("pad_cut", 1800.0) * 0.7, 1.5),
                              resonance=0.9, env=(0.35, 1.0, 0.85, 0.6), detune=(-9.0, 0.0, 8.0), top=6000.0)
            self.stems["pad"].add(at(0), pad, 0.11 * L["pad"] * gain, 0.0)
        lead = L.get("lead")
        if lead:
            self.render_lead(lead, at, step, gain, L, b)
        stab = L.get("stab")
        if stab:
            notes = [root + 12 + i for i in ivs]
            for s in stab:
                ch = synth.chord([midi_hz(m) for m in notes], round(step * 1.5, 3), shape="saw",
                                 cutoff=(L.get("stab_cut", 3500.0), 600.0, 0.08), resonance=1.6,
                                 env=(0.002, 0.12, 0.2, 0.03), detune=(-6.0, 6.0))
                self.stems["music"].add(at(s), ch, 0.16 * gain, 0.15)

    def render_bass(self, style, at, step, root, ivs, gain, L, b, progress):
        out = self.stems["bass"]
        base = root - 12 if root >= 40 else root
        cut = L.get("bass_cut", 900.0)
        if style == "off":  # offbeat eighths, the root, rolling
            for s in (2, 6, 10, 14):
                note = synth.tone(midi_hz(base), round(step * 1.6, 3), shape="saw", cutoff=(cut * 2, cut, 0.05),
                                  resonance=1.3, env=(0.003, 0.15, 0.7, 0.02))
                out.add(at(s), note, 0.42 * gain)
        elif style == "roll":  # sixteenths skipping the kick
            for s in range(16):
                if s % 4 == 0:
                    continue
                n = base + (12 if s % 8 == 7 else 0)
                note = synth.tone(midi_hz(n), round(step * 0.9, 3), shape="saw", cutoff=(cut * 2.2, cut, 0.04),
                                  resonance=1.5, env=(0.002, 0.08, 0.5, 0.015))
                out.add(at(s), note, 0.4 * gain)
        elif style == "acid":  # squelchy line with accents and octave jumps
            pattern = L.get("acid_pattern")
            for s, (deg, acc) in enumerate(pattern):
                if deg is None:
                    continue
                n = base + deg
                c = cut * (2.4 if acc else 1.0) * (1.0 + 1.5 * progress * L.get("acid_open", 0.0))
                c = round(c / 50.0) * 50.0
                note = synth.tone(midi_hz(n), round(step * 0.95, 3), shape="saw", cutoff=(c * 2.5, c * 0.6, 0.06),
                                  resonance=4.0 if acc else 3.0, env=(0.002, 0.1, 0.6, 0.015))
                out.add(at(s), note, (0.42 if acc else 0.3) * gain)
        elif style == "reese":  # long detuned notes, two per bar
            for s in (0, 8):
                note = synth.tone(midi_hz(base), round(step * 8, 3), shape="saw", cutoff=(cut, cut * 0.8, 0.3),
                                  resonance=1.0, env=(0.01, 0.4, 0.8, 0.05), detune=(-14.0, 0.0, 13.0), top=4000.0)
                out.add(at(s), note, 0.45 * gain)
            sub = synth.tone(midi_hz(base - 12), round(step * 16, 3), shape="sine", env=(0.01, 1.0, 0.9, 0.05))
            out.add(at(0), sub, 0.3 * gain)
        elif style == "pulse":  # steady eighths, root and fifth
            for s in range(0, 16, 2):
                n = base + (7 if s in (6, 14) else 0)
                note = synth.tone(midi_hz(n), round(step * 1.8, 3), shape="square", cutoff=(cut * 1.8, cut, 0.05),
                                  resonance=1.2, env=(0.003, 0.12, 0.6, 0.02))
                out.add(at(s), note, 0.36 * gain)
        elif style == "sub":  # held sine under a breakdown
            note = synth.tone(midi_hz(base - 12), round(step * 16, 3), shape="sine", env=(0.05, 1.0, 0.9, 0.1))
            out.add(at(0), note, 0.35 * gain)

    def render_arp(self, style, at, step, root, ivs, gain, L, progress):
        out = self.stems["music"]
        cut = L.get("arp_cut", 2500.0)
        if L.get("arp_open"):
            cut = cut * (1.0 + L["arp_open"] * progress)
        cut = round(cut / 100.0) * 100.0
        tones = [root + 12 + i for i in ivs] + [root + 24 + i for i in ivs]
        if style == "up":
            order = [0, 1, 2, 3, 1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 4]
        elif style == "updown":
            order = [0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3]
        elif style == "pluck":
            order = [0, None, 3, None, 1, 4, None, 2, 5, None, 3, 0, None, 4, 2, None]
        else:  # "eighth"
            order = [0, None, 2, None, 4, None, 3, None, 1, None, 5, None, 3, None, 2, None]
        shape = L.get("arp_shape", "square")
        for s, idx in enumerate(order):
            if idx is None:
                continue
            m = tones[idx % len(tones)]
            note = synth.tone(midi_hz(m), round(step * 1.4, 3), shape=shape, cutoff=(cut * 2.0, cut * 0.5, 0.05),
                              resonance=2.0, env=(0.002, 0.09, 0.25, 0.02))
            out.add(at(s), note, 0.17 * gain * (1.0 if s % 4 == 0 else 0.8), 0.35 if s % 2 else -0.35)

    def render_lead(self, motif, at, step, gain, L, b):
        """motif: list of bars, each a list of (step, semitone from the key root or None, length in steps)."""
        bar = motif[b % len(motif)]
        for s, deg, length in bar:
            if deg is None:
                continue
            m = self.root + L.get("lead_base", 24) + deg
            note = synth.tone(midi_hz(m), round(step * length, 3), shape="saw",
                              cutoff=(L.get("lead_cut", 3200.0), L.get("lead_cut", 3200.0) * 0.6, 0.2),
                              resonance=1.4, env=(0.01, 0.3, 0.7, 0.08), detune=(-7.0, 7.0))
            self.stems["lead"].add(at(s), note, 0.2 * gain, 0.0)

    # -- mixdown ------------------------------------------------------------------
    def mixdown(self, bar_s, mix=None):
        """Sum the stems with echo, reverb and sidechain pumping; returns float32 stereo, peak 1."""
        mix = mix or {}
        music = synth.ping_pong(self.stems["music"].buf, bar_s * 3.0 / 16.0, feedback=0.5, wet=0.35)
        lead = synth.ping_pong(self.stems["lead"].buf, bar_s * 3.0 / 8.0, feedback=0.4, wet=0.3)
        music = reverb(music + lead, 45)
        pad = reverb(self.stems["pad"].buf, 70)
        fx = reverb(self.stems["fx"].buf, 60)
        pump = synth.duck(self.n, self.kicks, depth=mix.get("pump", 0.55))
        out = (self.stems["drums"].buf * mix.get("drums", 1.0)
               + self.stems["bass"].buf * pump * mix.get("bass", 1.0)
               + music * pump * mix.get("music", 1.0)
               + pad * pump * mix.get("pad", 1.0)
               + fx * mix.get("fx", 1.0))
        self.stem_levels = {k: float(np.sqrt(np.mean(v.buf ** 2))) for k, v in self.stems.items()}
        # Gentle saturation on the loudest peaks only; the level the game plays it
        # at is set later, with the effects (mixplan.py).
        ref = float(np.percentile(np.abs(out[:, ::7]), 99.95)) + 1e-9
        out = out / ref
        out = np.where(np.abs(out) < 0.6, out, np.sign(out) * (0.6 + 0.4 * np.tanh((np.abs(out) - 0.6) / 0.4)))
        self.sound = (out / np.abs(out).max()).astype(np.float32)
        return self.sound


REVERB_TAIL_S = 4.0


def reverb(buf, amount):
    """Room reverb through sox (wet and dry together), on a loop: the tail of the
    end sounds over the start. Same length as the input."""
    if not np.any(buf):
        return buf
    # sox works in fixed point: keep the stem well inside full scale on the way.
    scale = float(np.abs(buf).max()) * 2.0
    n = buf.shape[1]
    padded = np.zeros((2, n + int(REVERB_TAIL_S * SR)), dtype=np.float32)
    padded[:, :n] = buf / scale
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.f32")
        dst = os.path.join(tmp, "out.f32")
        padded.T.astype("<f4").tofile(src)
        subprocess.run(["sox", "-R", "-t", "f32", "-r", str(SR), "-c", "2", src, "-t", "f32", dst,
                        "reverb", str(amount), "50", "90", "100", "12", "-3"], check=True)
        out = np.fromfile(dst, dtype="<f4").reshape(-1, 2).T
    res = np.zeros_like(buf)
    m = min(n, out.shape[1])
    res[:, :m] = out[:, :m]
    tail = out[:, n:]
    res[:, :tail.shape[1]] += tail[:, :n]
    return res * scale
