"""Writes the benchmark's inputs into the folder given, unless they are there already."""

import os
import sys

GIB = 1 << 30
folder = sys.argv[1]


def make(name, head, unit, tail):
    path = os.path.join(folder, name)
    if os.path.exists(path) and os.path.getsize(path) == len(head) + GIB + len(tail):
        return
    block = (unit * ((1 << 22) // len(unit) + 1))[: 1 << 22]
    with open(path, "wb") as out:
        out.write(head)
        for _ in range(GIB // len(block)):
            out.write(block)
        out.write(tail)


numbers = [i * 7919 % 1000 for i in range(99)]
with open(os.path.join(folder, "numbers.txt"), "w") as out:
    out.write("".join(f"{n}\n" for n in numbers) + "-1\n")
with open(os.path.join(folder, "peer.txt"), "w") as out:
    out.write("".join(f"{n}\n" for n in numbers))
with open(os.path.join(folder, "kib.txt"), "w") as out:
    out.write(" " * 1019 + "5\n-1\n")
make("blanks.txt", b"", b" \t\r\n  \n\t \r\n", b"5\n-1\n")
make("restofline.txt", b"5", b" abc,xyz;1234567890 \t\r", b"\n-1\n")
make("zeros.txt", b"+", b"0", b"5\n-1\n")
