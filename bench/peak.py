#!/usr/bin/env python3
"""Prints the peak resident memory (VmHWM, KiB) of a program that has read the whole of a
file up to its closing wait: the file's bytes go in through a pipe that then stays open, so
the program is still there, waiting, when its peak is read. /usr/bin/time cannot show this:
the peak it reports never falls below its own copy before the program starts.

Usage: bench/peak.py INPUT PROGRAM..."""

import subprocess
import sys
import time


def peak(program, path):
    proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
    with open(path, "rb") as data:
        while block := data.read(1 << 20):
            proc.stdin.write(block)
    proc.stdin.flush()
    time.sleep(0.3)  # the last block read and scanned
    with open(f"/proc/{proc.pid}/status") as status:
        kib = next(line.split()[1] for line in status if line.startswith("VmHWM:"))
    proc.stdin.close()
    proc.wait()
    return int(kib)


path, programs = sys.argv[1], sys.argv[2:]
for program in programs:
    runs = sorted(peak(program, path) for _ in range(5))
    print(runs[2])
