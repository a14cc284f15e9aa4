#!/usr/bin/env python3
"""Writes the standard chime, a short WAV file that sounds wherever there is an
audio output: it needs no synthesiser and no soundfont, only the sound-file
library. The clock plays it when the chime an alarm names cannot be played.

Three pairs of bright beeps (about 1.4 seconds), mono, 16-bit, 22050 Hz, loud
(peak about -2 dBFS), each beep faded in and out over 5 ms so that it does not click. Run it
from anywhere; it writes into src/resources/chimes/ beside this folder's parent:

    python3 tools/chimes/make_standard_wav.py [output-folder]

Only the Python standard library is used, and the output is byte-for-byte the
same on every run.
"""

import math
import os
import struct
import sys
import wave

FILE_NAME = "AlmStandard.wav"
RATE = 22050
PEAK = 0.89
FADE = int(RATE * 0.005)

# (frequency in Hz or None for a rest, length in seconds)
PATTERN = [
    (1760, 0.09), (None, 0.05), (1760, 0.09), (None, 0.22),
    (1760, 0.09), (None, 0.05), (1760, 0.09), (None, 0.22),
    (1760, 0.09), (None, 0.05), (2349, 0.25), (None, 0.10),
]


def samples():
    out = []
    for freq, secs in PATTERN:
        n = int(RATE * secs)
        for i in range(n):
            if freq is None:
                out.append(0)
                continue
            env = min(1.0, i / FADE, (n - 1 - i) / FADE)
            # A square-ish tone (fundamental and two odd harmonics) carries
            # further than a pure sine on small loudspeakers.
            t = i / RATE
            v = (math.sin(2 * math.pi * freq * t)
                 + math.sin(2 * math.pi * 3 * freq * t) / 3
                 + math.sin(2 * math.pi * 5 * freq * t) / 5) / 1.1
            out.append(int(round(32767 * PEAK * env * max(-1.0, min(1.0, v)))))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "..", "src", "resources", "chimes")
    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, FILE_NAME)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples()))
    print(path)


if __name__ == "__main__":
    main()
