#!/usr/bin/env python3
"""Resident memory of one process, grouped by what is mapped: reads
/proc/PID/smaps and sums Rss (kB) per group. Prints one table row per group.
   python3 bench/main/smaps_groups.py PID [label] [top]
With top > 0 the largest single mappings follow the table."""
import re
import sys

GROUPS = [
    # (group, test on the mapping's name); the first that matches wins
    ("Qt Multimedia", lambda n: "libQt6Multimedia" in n),
    ("Qt (other Qt 6 libraries and plugins)", lambda n: "libQt6" in n or "/qt6/plugins/" in n),
    ("FluidSynth library", lambda n: "libfluidsynth" in n),
    ("soundfont file", lambda n: n.endswith(".sf2") or n.endswith(".sf3")),
    ("PulseAudio client libraries", lambda n: "libpulse" in n),
    ("PulseAudio shared memory", lambda n: "pulse-shm" in n or "memfd:pulseaudio" in n),
    ("ICU data and libraries", lambda n: "libicu" in n),
    ("fonts and font caches", lambda n: "/fonts/" in n or "fontconfig" in n and "/cache/" in n),
    ("other shared libraries", lambda n: ".so" in n),
    ("heap (brk)", lambda n: n == "[heap]"),
    ("stack (main thread)", lambda n: n == "[stack]"),
    ("anonymous (malloc arenas, thread stacks, big blocks)", lambda n: n == "" or n.startswith("[anon")),
    ("other mapped files", lambda n: n.startswith("/")),
    ("other", lambda n: True),
]

def main():
    pid = sys.argv[1]
    label = sys.argv[2] if len(sys.argv) > 2 else pid
    top = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    sums = {g: 0 for g, _ in GROUPS}
    per_name = {}
    pss = 0
    name = ""
    head = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            m = head.match(line)
            if m:
                name = m.group(1).strip()
                continue
            if line.startswith("Pss:"):
                pss += int(line.split()[1])
            if line.startswith("Rss:"):
                kb = int(line.split()[1])
                per_name[name or "(anonymous)"] = per_name.get(name or "(anonymous)", 0) + kb
                for g, test in GROUPS:
                    if test(name):
                        sums[g] += kb
                        break
    total = sum(sums.values())
    print(f"| {label} | kB |")
    print("|---|---:|")
    for g, _ in GROUPS:
        if sums[g]:
            print(f"| {g} | {sums[g]} |")
    print(f"| total Rss | {total} |")
    print(f"| (Pss: shared pages divided among their users) | {pss} |")
    for n, kb in sorted(per_name.items(), key=lambda x: -x[1])[:top]:
        print(f"    {kb:8d} kB  {n}")

main()
