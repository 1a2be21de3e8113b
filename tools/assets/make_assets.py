#!/usr/bin/python3
"""Regenerates the game's data files and its pulse tables.

    apt-get install espeak-ng sox vorbis-tools python3-numpy
    /usr/bin/python3 tools/assets/make_assets.py [--only music|sounds|font]

Writes, below the repository root:
  data/bumpitup.ttf and data/bumpitup-LICENSE.txt   (Sora Bold from fonts-sora, copied)
  data/music/music0.dat .. music5.dat               (Ogg Vorbis, synthesised here)
  data/sounds/<effect>.ogg                          (espeak-ng voices, synthesised effects)
  src/audio/pulsetables.cpp                         (the pulse tables, from the music)

Everything is seeded, and oggenc gets fixed stream serials, so a run repeats
the same files. Neither the game nor its tests need any of these tools.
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
import pulsetables  # noqa: E402
import tracks  # noqa: E402
from synth import SR  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
FONT_SOURCE = "/usr/share/fonts/opentype/sora/Sora-Bold.otf"
FONT_LICENCE = "/usr/share/doc/fonts-sora/copyright"
MUSIC_QUALITY = "3"
EFFECT_QUALITY = "4"


def encode(wav, out, quality, serial):
    subprocess.run(["oggenc", "-Q", "-q", quality, "-s", str(serial), "-o", out, wav], check=True)


def reversed_track(t3):
    """Track 5: track 3's body played backwards, with a lead-in and a tail of silence.

    Table 5 read backwards puts track 3's entries 10..9675 at entries 80..9745
    of a 9844-entry table, so the body starts after 80 silent entries and 98
    follow it."""
    e = pulsetables.ENTRY
    body = t3[:, 10 * e:9676 * e][:, ::-1]
    out = np.zeros((2, 9844 * e), dtype=np.float32)
    out[:, 80 * e:80 * e + body.shape[1]] = body
    return out


def make_music(tmp):
    os.makedirs(os.path.join(ROOT, "data", "music"), exist_ok=True)
    sounds = {}
    for k, make in enumerate([tracks.track0, tracks.track1, tracks.track2, tracks.track3, tracks.track4]):
        print("rendering track %d" % k, flush=True)
        sounds[k] = make().sound
    sounds[5] = reversed_track(sounds[3])
    lengths = {0: 11212, 1: 11441, 2: 8830, 3: 9734, 4: 9734, 5: 9844}
    for k, sound in sounds.items():
        assert sound.shape[1] == lengths[k] * pulsetables.ENTRY, (k, sound.shape)
        wav = os.path.join(tmp, "music%d.wav" % k)
        effects.write_wav(wav, sound)
        encode(wav, os.path.join(ROOT, "data", "music", "music%d.dat" % k), MUSIC_QUALITY, 7100 + k)
        print("track %d: %.3f s" % (k, sound.shape[1] / SR), flush=True)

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


def make_sounds(tmp):
    os.makedirs(os.path.join(ROOT, "data", "sounds"), exist_ok=True)
    for k, name in enumerate(effects.EFFECT_NAMES):
        wav = os.path.join(tmp, name + ".wav")
        effects.render(name, wav)
        encode(wav, os.path.join(ROOT, "data", "sounds", name + ".ogg"), EFFECT_QUALITY, 7200 + k)
    print("effects written", flush=True)


def make_font():
    shutil.copyfile(FONT_SOURCE, os.path.join(ROOT, "data", "bumpitup.ttf"))
    shutil.copyfile(FONT_LICENCE, os.path.join(ROOT, "data", "bumpitup-LICENSE.txt"))
    print("font copied", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", choices=["music", "sounds", "font"])
    args = parser.parse_args()
    for tool in ("espeak-ng", "sox", "oggenc"):
        if shutil.which(tool) is None:
            sys.exit("missing %s: apt-get install espeak-ng sox vorbis-tools python3-numpy" % tool)
    with tempfile.TemporaryDirectory() as tmp:
        if args.only in (None, "font"):
            make_font()
        if args.only in (None, "sounds"):
            make_sounds(tmp)
        if args.only in (None, "music"):
            make_music(tmp)


if __name__ == "__main__":
    main()
