#!/usr/bin/env python3
"""Prints the memory of a program that has read the whole of a file up to its closing wait,
in KiB: its peak resident memory (VmHWM), then of what is resident at the wait its private
memory (RssAnon: the input block, heap and stack) and its file pages (RssFile: the
program's own code and data, which the kernel maps in around each fault, more or less from
run to run). Each is the median of five runs. The file's bytes go in through a pipe that
then stays open, so the program is still there, waiting, when it is read. /usr/bin/time
cannot show this: the peak it reports never falls below its own copy before the program
starts.

Usage: bench/peak.py INPUT PROGRAM...   (one line per program: PEAK PRIVATE FILE)"""

import subprocess
import sys
import time


FIELDS = ("VmHWM:", "RssAnon:", "RssFile:")


def memory(program, path):
    proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
    with open(path, "rb") as data:
        while block := data.read(1 << 20):
            proc.stdin.write(block)
    proc.stdin.flush()
    time.sleep(0.3)  # the last block read and scanned
    with open(f"/proc/{proc.pid}/status") as status:
        found = dict(line.split()[:2] for line in status if line.startswith(FIELDS))
    proc.stdin.close()
    proc.wait()
    return [int(found[field]) for field in FIELDS]


path, programs = sys.argv[1], sys.argv[2:]
for program in programs:
    runs = [memory(program, path) for _ in range(5)]
    print(*(sorted(column)[2] for column in zip(*runs)))
