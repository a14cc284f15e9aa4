#!/usr/bin/env python3
"""Writes the four standard alarm chimes as Standard MIDI Files (format 0).

Each chime is a short, bright melody of about three seconds for one General MIDI
instrument, loud (channel volume and expression at full, strong velocities) so
that it wakes a sleeper. Run it from anywhere; it writes into
src/resources/chimes/ beside this folder's parent:

    python3 tools/chimes/make_chimes.py [output-folder]

Only the Python standard library is used, and the output is byte-for-byte the
same on every run.
"""

import os
import struct
import sys

TICKS_PER_QUARTER = 480

# General MIDI program numbers (0-based).
PICCOLO = 72
SAW_LEAD = 81      # Lead 2 (sawtooth)
FINGER_BASS = 33   # Electric Bass (finger)
GRAND_PIANO = 0

# Note numbers: middle C is 60.
NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'C5' -> 72, 'F#4' -> 66, 'Bb3' -> 58."""
    pitch = NOTE[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        pitch += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        pitch -= 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch


def var_len(value):
    """A MIDI variable-length quantity."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def track(program, bpm, volume, steps, name):
    """volume: channel volume, set per instrument so that the four chimes are
    about equally loud (the saw lead is far louder than the piccolo at the same
    setting); steps: list of (notes, length in eighths, velocity); notes is a list of
    note names sounding together, an empty list being a rest."""
    events = []  # (tick, order, bytes); offs sort before ons at the same tick

    def meta(kind, data):
        return b"\xff" + bytes([kind]) + var_len(len(data)) + data

    events.append((0, 0, meta(0x03, name.encode("ascii"))))
    events.append((0, 0, meta(0x51, struct.pack(">I", 60000000 // bpm)[1:])))
    events.append((0, 0, meta(0x58, bytes([4, 2, 24, 8]))))
    events.append((0, 1, bytes([0xC0, program])))
    events.append((0, 1, bytes([0xB0, 7, volume])))  # channel volume
    events.append((0, 1, bytes([0xB0, 11, 127])))   # expression
    events.append((0, 1, bytes([0xB0, 91, 24])))    # a little reverb
    tick = 0
    eighth = TICKS_PER_QUARTER // 2
    for notes, eighths, velocity in steps:
        length = eighths * eighth
        # Slightly detached notes sound clearer on an alarm.
        held = max(1, length - eighth // 8)
        for n in notes:
            events.append((tick, 2, bytes([0x90, note(n), velocity])))
            events.append((tick + held, 0, bytes([0x80, note(n), 0])))
        tick += length
    events.sort(key=lambda e: (e[0], e[1]))
    data = b""
    last = 0
    for t, _, payload in events:
        data += var_len(t - last) + payload
        last = t
    data += var_len(0) + b"\xff\x2f\x00"  # end of track
    return b"MTrk" + struct.pack(">I", len(data)) + data


def smf(track_bytes):
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_QUARTER)
    return header + track_bytes


# Each melody: about three seconds, starting with a note on the first tick so the
# chime is heard at once.
CHIMES = {
    # A quick, bird-like piccolo call, twice, ending high.
    "AlmPicol.mid": (PICCOLO, 150, 127, "Piccolo call", [
        (["E6"], 1, 120), (["G6"], 1, 120), (["C7"], 2, 127),
        (["G6"], 1, 115), (["C7"], 1, 120), (["E7"], 2, 127),
        (["D7"], 1, 118), (["C7"], 1, 118), (["G6"], 1, 118), (["E6"], 1, 118),
        (["C7"], 4, 127),
    ]),
    # A rising saw-lead fanfare with a bright answer.
    "AlmSawXX.Mid": (SAW_LEAD, 144, 48, "Saw fanfare", [
        (["A4"], 1, 124), (["C5"], 1, 124), (["E5"], 1, 124), (["A5"], 2, 127),
        (["G5"], 1, 120), (["E5"], 1, 120), (["G5"], 1, 122),
        (["A5"], 1, 124), (["C6"], 1, 124), (["B5"], 1, 124), (["A5"], 4, 127),
    ]),
    # A bouncing bass riff in octaves, up high enough to carry.
    "AlmBassX.Mid": (FINGER_BASS, 132, 127, "Bass riff", [
        (["C3"], 1, 127), (["C4"], 1, 120), (["G3"], 1, 124), (["C4"], 1, 120),
        (["Bb3"], 1, 124), (["C4"], 1, 120), (["G3"], 1, 124), (["F3"], 1, 124),
        (["C3"], 1, 127), (["E3"], 1, 124), (["G3"], 1, 124), (["C4"], 3, 127),
    ]),
    # A cheerful piano arpeggio closing on a full chord.
    "AlmPiano.Mid": (GRAND_PIANO, 138, 112, "Piano wake-up", [
        (["C5"], 1, 120), (["E5"], 1, 120), (["G5"], 1, 122), (["C6"], 1, 127),
        (["G5"], 1, 118), (["E5"], 1, 118), (["F5"], 1, 122), (["A5"], 1, 124),
        (["G5", "B5"], 2, 124), (["C5", "E5", "G5", "C6"], 4, 127),
    ]),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "..", "src", "resources", "chimes")
    os.makedirs(out_dir, exist_ok=True)
    for file_name, (program, bpm, volume, title, steps) in CHIMES.items():
        path = os.path.join(out_dir, file_name)
        with open(path, "wb") as f:
            f.write(smf(track(program, bpm, volume, steps, title)))
        print(path)


if __name__ == "__main__":
    main()
