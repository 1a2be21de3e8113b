"""The six music tracks: tempo, key, sections and layers of each.

Times are in seconds. Each track's length is its pulse table's span (values /
60 s), and the start points the game resumes tracks 1 to 3 from (27.477, 80.41,
110 s; 29, 44, 57.5 s; 30, 45 s) begin sections. Every track loops: its last
section is fitted to end on its own first downbeat (1/6 s in for tracks 0, 1
and 3, 11/60 s for track 2, at 0 for track 4), so the beat runs on through the
join and what rings past the end fills the start (arrange.py renders a track as
a circle). The zero runs that tables 1 to 3 start and end with are figures of
the tables, not silence in the music.
"""

import synth
from arrange import Song

MIN = [0, 3, 7]
MAJ = [0, 4, 7]

FOUR = [0, 4, 8, 12]
BACKBEAT = [4, 12]
OFFBEAT = [2, 6, 10, 14]
SIXTEENTHS = list(range(16))
EIGHTHS = list(range(0, 16, 2))


def lay(base=None, **over):
    out = dict(base or {})
    out.update(over)
    return out


def fitted_bar(start, end, bars):
    return (end - start) / bars


# --- track 0: the title music, E minor, 126 bpm --------------------------------------------
def track0():
    length = 11212 / 60.0
    song = Song(length, 52, [(0, MIN), (-4, MAJ), (3, MAJ), (-2, MAJ)], seed=10)
    # 98 bars from the first downbeat round to it again: about 125.9 bpm.
    bar = length / 98
    start = 10 / 60.0
    lead = [[(0, 7, 6), (6, 10, 2), (8, 12, 8)],
            [(0, 7, 4), (4, 4, 4), (8, 0, 6), (14, 4, 2)],
            [(0, 2, 6), (6, 7, 2), (8, 10, 4), (12, 14, 4)],
            [(0, 9, 8), (8, 6, 4), (12, 2, 4)]]
    intro = dict(pad=0.9, arp="updown", arp_cut=700.0, arp_open=2.0, gain=0.8, pad_cut=1400.0)
    groove = dict(pad=0.8, arp="updown", arp_cut=2000.0, kick=FOUR, hats=OFFBEAT, clap=BACKBEAT,
                  bass="pulse", bass_cut=700.0, gain=0.9)
    full = lay(groove, hats=SIXTEENTHS, ohats=OFFBEAT, lead=lead, lead_base=12, crash=1.0)
    brk = dict(pad=1.0, arp="pluck", arp_cut=1200.0, bass="sub", gain=0.75, downlifter=True, hit=True)
    build = lay(brk, kick=FOUR, roll=True, riser=1.0, arp_open=2.5, downlifter=False, hit=False)
    end = song.render_section(start, bar, [
        (8, intro), (8, lay(groove, crash=0.6)), (8, lay(groove, hats=SIXTEENTHS, fill=True)),
        (16, full), (8, brk), (8, build),
        (16, lay(full, stab=[3, 11], bass="off")), (8, lay(groove, fill=True)),
        (8, lay(brk, kick=None, hit=False)), (8, lay(intro, gain=0.7, kick=FOUR, hats=OFFBEAT))])
    # A last held chord, with the arpeggio keeping time into the next time round.
    song.render_section(end, bar, [(2, dict(pad=1.0, gain=0.6, bars_per_chord=2, arp="updown", arp_cut=900.0,
                                            hats=OFFBEAT))])
    song.mixdown(bar)
    return song


# --- track 1: first level, A minor, about 140.6 bpm ----------------------------------------------
TRACK1_STARTS = (0.0, 27.477, 80.41, 110.0)


def track1():
    length = 11441 / 60.0
    song = Song(length, 45, [(0, MIN), (-4, MAJ), (3, MAJ), (-2, MAJ)], seed=11)
    lead = [[(0, 12, 4), (4, 10, 2), (6, 7, 2), (8, 3, 6), (14, 5, 2)],
            [(0, 8, 4), (4, 12, 4), (8, 15, 6), (14, 12, 2)],
            [(0, 7, 6), (6, 10, 2), (8, 15, 4), (12, 14, 4)],
            [(0, 14, 4), (4, 10, 4), (8, 5, 8)]]
    intro = dict(pad=0.7, arp="up", arp_cut=900.0, arp_open=1.5, hats=OFFBEAT, gain=0.8, pad_cut=1500.0)
    groove = dict(pad=0.6, arp="up", arp_cut=2400.0, kick=FOUR, clap=BACKBEAT, hats=SIXTEENTHS,
                  ohats=OFFBEAT, bass="roll", bass_cut=600.0)
    lead_groove = lay(groove, lead=lead, lead_base=12)
    brk = dict(pad=1.0, arp="pluck", arp_cut=1100.0, bass="sub", gain=0.8, downlifter=True, pad_cut=2200.0, hit=True)
    build = dict(pad=0.8, arp="up", arp_cut=800.0, arp_open=3.0, kick=FOUR, roll=True, riser=1.0,
                 bass="off", bass_cut=500.0, gain=0.85)

    t = 10 / 60.0
    a, b, c, d = TRACK1_STARTS
    # 16 bars of intro up to the first start point.
    bar1 = fitted_bar(t, b, 16)
    song.render_section(t, bar1, [(8, intro), (8, lay(intro, kick=FOUR, bass="off", bass_cut=400.0,
                                                           fill=True, arp_cut=1500.0, gain=0.9))])
    # 31 bars of groove: 16 plain, then the lead, with a fill into the breakdown.
    bar2 = fitted_bar(b, c, 31)
    song.render_section(b, bar2, [(16, lay(groove, crash=1.0, fill=True)), (8, lay(lead_groove, crash=0.7)),
                                  (7, lay(lead_groove, stab=[3, 11], fill=True))])
    # Breakdown and build, then a riser that stops just short of the drop.
    bar3 = bar2
    end = song.render_section(c, bar3, [(8, lay(brk, crash=0.8)), (8, build)])
    song.stems["fx"].add(end * synth.SR, synth.riser(d - end - 0.03, fade=0.05), 0.25)
    # The drop (the loudest part), its second half, a thinner stretch, the outro
    # and a turnaround into the intro of the next time round: 47 bars from the
    # drop to the first downbeat again.
    bar4 = fitted_bar(d, length + t, 47)
    song.render_section(d, bar4, [
        (16, lay(lead_groove, crash=1.2, stab=[3, 11], gain=1.08, kick_punch=1.6)),
        (16, lay(groove, stab=[3, 7, 11, 15], arp="updown", fill=True, crash=0.8)),
        (8, lay(groove, lead=None, arp_cut=1500.0, clap=None)),
        (4, lay(intro, kick=FOUR, gain=0.75)),
        (3, dict(pad=1.0, arp="up", arp_cut=900.0, hats=OFFBEAT, kick=FOUR, gain=0.7, crash=0.8,
                 chord_offset=1, fill=True))])
    song.mixdown(bar2)
    return song


# --- track 2: second level, D minor, 160 bpm, broken beat ----------------------------------------
TRACK2_STARTS = (0.0, 29.0, 44.0, 57.5)


def track2():
    length = 8830 / 60.0
    song = Song(length, 50, [(0, MIN), (-4, MAJ), (-7, MIN), (-5, MAJ)], seed=12)
    lead = [[(0, 0, 6), (6, 3, 2), (8, 7, 6), (14, 5, 2)],
            [(0, 2, 8), (8, 5, 4), (12, 2, 4)],
            [(0, -2, 6), (6, 2, 2), (8, 5, 8)],
            [(0, 4, 4), (4, 7, 4), (8, 9, 4), (12, 4, 4)]]
    brk_kick = [0, 10]
    intro = dict(pad=0.55, pad_cut=900.0, arp="eighth", arp_cut=700.0, arp_open=1.5, gain=0.6)
    beat = dict(kick=brk_kick, snare=BACKBEAT, hats=EIGHTHS, ohats=[14], bass="reese", bass_cut=500.0,
                pad=0.5, arp="eighth", arp_cut=1800.0, snare_tone=200.0)
    full = lay(beat, hats=SIXTEENTHS, stab=[6, 14], kick=[0, 6, 10], crash=1.0)
    with_lead = lay(full, lead=lead, lead_base=12)
    brk = dict(pad=1.0, pad_cut=1600.0, arp="pluck", arp_cut=1000.0, bass="sub", gain=0.8, downlifter=True, hit=True)
    build = dict(pad=0.8, arp="eighth", arp_cut=800.0, arp_open=3.0, roll=True, riser=1.0, hats=EIGHTHS,
                 bass="reese", bass_cut=350.0, gain=0.85)

    t = 11 / 60.0
    a, b, c, d = TRACK2_STARTS
    bar1 = fitted_bar(t, b, 19)
    song.render_section(t, bar1, [(8, intro), (8, lay(beat, gain=0.8, snare=None, stab=None)),
                                  (3, lay(build, gain=0.8))])
    bar = 1.5
    song.render_section(b, bar, [(8, full), (2, lay(full, roll=True, fill=True, riser=0.6, crash=0.0))])
    song.render_section(c, bar, [(8, lay(with_lead, gain=1.08, kick_punch=1.6)), (1, lay(full, fill=True, crash=0.0))])
    # 60 bars from 57.5 s to the first downbeat again.
    bar4 = fitted_bar(d, length + t, 60)
    end = song.render_section(d, bar4, [
        (16, lay(with_lead, arp="pluck")), (8, brk), (8, build),
        (16, lay(with_lead, stab=[2, 6, 10, 14])), (8, lay(beat, lead=None, gain=0.85))])
    # A long last chord over a lighter beat, still sounding when the track loops.
    song.render_section(end, bar4, [(4, dict(pad=1.0, pad_cut=1200.0, gain=0.55, bars_per_chord=4, crash=0.5,
                                             kick=brk_kick, hats=EIGHTHS, fill=True))])
    song.mixdown(bar)
    return song


# --- track 3: third level, C minor, about 144 bpm, acid -----------------------------------------
TRACK3_STARTS = (0.0, 30.0, 45.0)


def track3():
    length = 9734 / 60.0
    song = Song(length, 48, [(0, MIN), (0, MIN), (-4, MAJ), (-2, MAJ)], seed=13)
    acid = [(0, 1), (0, 0), (12, 0), (0, 0), (3, 1), (0, 0), (10, 0), (0, 0),
            (0, 1), (12, 0), (0, 0), (7, 1), (0, 0), (15, 0), (12, 1), (None, 0)]
    acid2 = [(0, 1), (12, 0), (0, 0), (0, 1), (10, 0), (0, 0), (3, 1), (15, 0),
             (0, 0), (7, 1), (0, 0), (12, 0), (0, 1), (5, 0), (7, 1), (12, 0)]
    lead = [[(0, 12, 3), (3, 15, 3), (6, 19, 2), (8, 17, 6), (14, 15, 2)],
            [(0, 12, 8), (8, 10, 4), (12, 7, 4)],
            [(0, 8, 3), (3, 12, 3), (6, 15, 2), (8, 13, 8)],
            [(0, 10, 6), (6, 14, 2), (8, 17, 8)]]
    full = dict(kick=FOUR, clap=BACKBEAT, hats=SIXTEENTHS, ohats=OFFBEAT, bass="acid", acid_pattern=acid,
                bass_cut=450.0, acid_open=1.0, pad=0.4, pad_cut=1400.0, kick_punch=1.5)
    lifted = lay(full, acid_pattern=acid2, arp="up", arp_cut=2600.0, arp_shape="saw")
    with_lead = lay(lifted, lead=lead, lead_base=12, crash=1.0)
    brk = dict(bass="acid", acid_pattern=acid, bass_cut=300.0, acid_open=3.0, pad=1.0, pad_cut=2000.0,
               hats=OFFBEAT, gain=0.85, downlifter=True, hit=True)
    build = lay(brk, kick=FOUR, roll=True, riser=1.0, downlifter=False, hit=False)

    a, b, c = TRACK3_STARTS
    t = 10 / 60.0
    bar1 = fitted_bar(t, b, 18)
    song.render_section(t, bar1, [(16, lay(full, crash=1.5, gain=1.05)), (2, lay(full, roll=True, fill=True))])
    bar = 15.0 / 9.0
    song.render_section(b, bar, [(8, lay(lifted, crash=1.0)), (1, lay(lifted, fill=True))])
    # 70 bars from 45 s to the first downbeat again, ending in a build that
    # drops into the opening.
    bar3 = fitted_bar(c, length + t, 70)
    song.render_section(c, bar3, [
        (16, lay(with_lead, gain=1.05)), (8, brk), (8, build),
        (16, lay(with_lead, stab=[3, 11], kick_punch=1.7, gain=1.08)),
        (8, lay(lifted, kick=None, clap=None, riser=0.7)), (8, lay(full, crash=1.0, fill=True)),
        (4, lay(brk, gain=0.7, downlifter=False, hit=False)), (2, lay(build, gain=0.8))])
    song.mixdown(bar)
    return song


# --- track 4: third level's last phase, G minor, 120 bpm, half-time -----------------------------
def track4():
    length = 9734 / 60.0
    song = Song(length, 43, [(0, MIN), (-4, MAJ), (3, MAJ), (-2, MAJ)], seed=14)
    lead = [[(0, 19, 8), (8, 17, 4), (12, 15, 4)],
            [(0, 15, 8), (8, 14, 8)],
            [(0, 14, 6), (6, 17, 2), (8, 22, 8)],
            [(0, 21, 8), (8, 17, 8)]]
    half = [0, 7, 8, 10]
    base = dict(kick=half, snare=BACKBEAT, clap=BACKBEAT, hats=EIGHTHS, bass="pulse", bass_cut=500.0,
                pad=0.8, pad_cut=1700.0, arp="up", arp_cut=1600.0, bars_per_chord=2, snare_tone=170.0,
                kick_punch=1.4)
    full = lay(base, hats=SIXTEENTHS, ohats=OFFBEAT, crash=1.0)
    brk = dict(pad=1.0, pad_cut=2200.0, arp="pluck", arp_cut=1000.0, bass="sub", snare=BACKBEAT,
               gain=0.8, bars_per_chord=2, hit=True)
    # Two seconds a bar, one pulse-table period a beat pair, for 144 s; the last
    # nine bars stretch by 1.3 % to close the loop on the opening downbeat.
    end = song.render_section(0.0, 2.0, [
        (8, lay(base, hats=None, arp_cut=900.0, arp_open=1.5, gain=0.85)), (16, full),
        (8, brk), (16, lay(full, lead=lead, lead_base=0)), (8, lay(brk, roll=True, riser=1.0)),
        (16, lay(full, lead=lead, lead_base=0, stab=[6, 14]))])
    song.render_section(end, fitted_bar(end, length, 9), [
        (8, lay(base, gain=0.8)), (1, dict(pad=0.9, gain=0.6, bars_per_chord=2, kick=[0, 8], hats=EIGHTHS))])
    song.mixdown(2.0)
    return song
