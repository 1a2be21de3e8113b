#!/usr/bin/python3
"""Regenerates the game's data files and its pulse tables.

    apt-get install espeak-ng sox vorbis-tools python3-numpy
    /usr/bin/python3 tools/assets/make_assets.py [--only audio|font]

Writes, below the repository root:
  data/bumpitup.ttf and data/bumpitup-LICENSE.txt   (Sora Bold from fonts-sora, copied)
  data/music/music0.dat .. music5.dat               (Ogg Vorbis, synthesised here)
  data/sounds/<effect>.ogg                          (espeak-ng voices, synthesised effects)
  src/audio/pulsetables.cpp                         (the pulse tables, from the music)

The music and the effects are levelled together (mixplan.py): the script
decodes what it encoded and refuses files that miss the loudness targets or the
peak rule at the game's gains, voices under the music or without their peaks,
cues that start with a click, or loops with a gap. Everything is seeded, and
oggenc gets fixed stream serials, so a run repeats the same files. Neither the game nor its tests need
any of these tools.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, HERE)

import effects  # noqa: E402
import mixplan  # noqa: E402
import pulsetables  # noqa: E402
import tracks  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
FONT_SOURCE = "/usr/share/fonts/opentype/sora/Sora-Bold.otf"
FONT_LICENCE = "/usr/share/doc/fonts-sora/copyright"
MUSIC_QUALITY = "3"
EFFECT_QUALITY = "8"


def encode(wav, out, quality, serial):
    subprocess.run(["oggenc", "-Q", "-q", quality, "-s", str(serial), "-o", out, wav], check=True)


def decode(path):
    """The file's 16-bit samples as libvorbisfile gives them to the game, as floats (channels, frames)."""
    raw = subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", "-", path],
                         check=True, capture_output=True).stdout
    x = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0
    channels = 2 if path.endswith(".dat") else 1
    return x.reshape(-1, channels).T


def reversed_track(t3):
    """Track 5: track 3 played backwards.

    Table 5 read backwards puts track 3's entries 10..9675 at entries 80..9745
    of a 9844-entry table, so track 5's sample k is track 3's sample
    9756 x 735 - 1 - k. Track 5 is 110 entries longer than track 3; since track
    3 loops, those come from its next time round, backwards too."""
    e = pulsetables.ENTRY
    k = np.arange(9844 * e)
    return t3[:, (9756 * e - 1 - k) % t3.shape[1]]


TRACK_ENTRIES = {0: 11212, 1: 11441, 2: 8830, 3: 9734, 4: 9734, 5: 9844}


def render_music():
    sounds = {}
    for k, make in enumerate([tracks.track0, tracks.track1, tracks.track2, tracks.track3, tracks.track4]):
        print("rendering track %d" % k, flush=True)
        sounds[k] = make().sound
    sounds[5] = reversed_track(sounds[3])
    for k, sound in sounds.items():
        assert sound.shape[1] == TRACK_ENTRIES[k] * pulsetables.ENTRY, (k, sound.shape)
    return sounds


def write_pulse_tables(sounds):
    tables = {}
    specs = {1: pulsetables.table1_spec(), 2: pulsetables.table2_spec(), 3: pulsetables.table3_spec(),
             6: pulsetables.spare_spec()}
    source = {1: 1, 2: 2, 3: 3, 6: 0}
    for k, goal in specs.items():
        env = pulsetables.envelope(sounds[source[k]], goal.n)
        tables[k] = pulsetables.fit(env, goal)
    tables[4] = pulsetables.table4()
    tables[5] = pulsetables.table5(tables[3])
    pulsetables.check(tables)
    pulsetables.write_cpp(tables, os.path.join(ROOT, "src", "audio", "pulsetables.cpp"))
    print("pulse tables written", flush=True)


def music_path(k):
    return os.path.join(ROOT, "data", "music", "music%d.dat" % k)


def effect_path(name):
    return os.path.join(ROOT, "data", "sounds", name + ".ogg")


def write_audio(tmp, music, sounds, music_gain, effect_gain):
    """Encodes every file at its gain; returns what the game will decode from them."""
    decoded_music, decoded_effects = {}, {}
    for k, sound in music.items():
        out = sound * music_gain[k]
        assert np.abs(out).max() < 1.0, ("track %d clips" % k)
        wav = os.path.join(tmp, "music%d.wav" % k)
        effects.write_wav(wav, out)
        encode(wav, music_path(k), MUSIC_QUALITY, 7100 + k)
        decoded_music[k] = decode(music_path(k))
    for k, name in enumerate(effects.EFFECT_NAMES):
        out = sounds[name] * effect_gain[name]
        assert np.abs(out).max() < 1.0, ("%s clips" % name)
        wav = os.path.join(tmp, name + ".wav")
        effects.write_wav(wav, out[np.newaxis, :])
        encode(wav, effect_path(name), EFFECT_QUALITY, 7200 + k)
        decoded_effects[name] = decode(effect_path(name))[0]
    return decoded_music, decoded_effects


def make_audio(tmp):
    os.makedirs(os.path.join(ROOT, "data", "music"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "data", "sounds"), exist_ok=True)
    sounds = {name: effects.render(name) for name in effects.EFFECT_NAMES}
    print("effects rendered", flush=True)
    music = render_music()
    music_gain, effect_gain = mixplan.plan(music, sounds)
    # Encoding moves loudness and peaks a little: measure what the game will
    # decode and, where it landed off the plan, correct and encode again.
    for _ in range(3):
        decoded_music, decoded_effects = write_audio(tmp, music, sounds, music_gain, effect_gain)
        measured = mixplan.Measured(decoded_music, decoded_effects)
        off = {k: lufs - mixplan.music_aim(k) for k, lufs in measured.music_lufs.items()}
        factor = mixplan.fit_rule_cues(measured.music_peak, measured.peak, mixplan.RULE_AIM_DBFS)
        if max(abs(v) for v in off.values()) <= 0.02 and min(factor.values()) > 0.99:
            break
        music_gain = {k: g * 10 ** (-off[k] / 20) for k, g in music_gain.items()}
        effect_gain = {k: g * factor.get(k, 1.0) for k, g in effect_gain.items()}
    gaps = {k: mixplan.longest_gap_s(m) for k, m in decoded_music.items()}
    seams = {k: mixplan.seam_db(m) for k, m in decoded_music.items()}
    print(mixplan.report(measured, gaps, seams), flush=True)
    problems = mixplan.problems(measured, gaps, seams)
    if problems:
        sys.exit("refusing these files:\n  " + "\n  ".join(problems))
    write_pulse_tables(music)


def make_font():
    shutil.copyfile(FONT_SOURCE, os.path.join(ROOT, "data", "bumpitup.ttf"))
    shutil.copyfile(FONT_LICENCE, os.path.join(ROOT, "data", "bumpitup-LICENSE.txt"))
    print("font copied", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", choices=["audio", "font"])
    args = parser.parse_args()
    for tool in ("espeak-ng", "sox", "oggenc"):
        if shutil.which(tool) is None:
            sys.exit("missing %s: apt-get install espeak-ng sox vorbis-tools python3-numpy" % tool)
    with tempfile.TemporaryDirectory() as tmp:
        if args.only in (None, "font"):
            make_font()
        if args.only in (None, "audio"):
            make_audio(tmp)


if __name__ == "__main__":
    main()
