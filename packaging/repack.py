"""Makes packages come out the same, byte for byte, from the same files on any machine.
What an archiver takes from the machine that packs (its time zone, the builder's owner and
umask) is replaced by fixed values: SOURCE_DATE_EPOCH for times, root for owners, 0644 and
0755 for modes.

A zip is written again with its entries in name order and no extra fields. A .deb (an ar
archive) keeps its members and gets fixed owners and modes in their headers."""

import os
import sys
import time
import zipfile

ZIP_EPOCH = 315532800  # 1980-01-01, the earliest time a zip entry can hold
AR_MAGIC = b"!<arch>\n"
AR_HEADER = 60  # name 16, time 12, owner 6, group 6, mode 8, size 10, end 2


def repack_zip(path, epoch):
    stamp = time.gmtime(max(epoch, ZIP_EPOCH))[:6]
    with zipfile.ZipFile(path) as packed:
        entries = sorted((info.filename, packed.read(info)) for info in packed.infolist())
    with zipfile.ZipFile(path + ".new", "w") as repacked:
        for name, data in entries:
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = 3  # Unix, so that the mode below means something
            info.external_attr = (0o100755 if name.endswith(".exe") else 0o100644) << 16
            repacked.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    os.replace(path + ".new", path)


def repack_ar(path, epoch):
    with open(path, "rb") as packed:
        data = bytearray(packed.read())
    if not data.startswith(AR_MAGIC):
        raise SystemExit(f"{path}: not an ar archive")
    at = len(AR_MAGIC)
    while at < len(data):
        header = data[at:at + AR_HEADER]
        size = int(header[48:58])
        header[16:48] = b"%-12d%-6d%-6d%-8s" % (epoch, 0, 0, b"100644")
        data[at:at + AR_HEADER] = header
        at += AR_HEADER + size + size % 2
    with open(path, "wb") as repacked:
        repacked.write(data)


def main():
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    for path in sys.argv[1:]:
        (repack_zip if path.endswith(".zip") else repack_ar)(path, epoch)


if __name__ == "__main__":
    main()
