"""Rewrites zips so that the same files always give the same bytes: the entries in name
order, each with the time of SOURCE_DATE_EPOCH in UTC, fixed modes, and no owner, time zone
or other extra field, which the archiver would take from the machine that packs them."""

import os
import sys
import time
import zipfile

ZIP_EPOCH = 315532800  # 1980-01-01, the earliest time a zip entry can hold


def rezip(path, stamp):
    with zipfile.ZipFile(path) as packed:
        entries = sorted((info.filename, packed.read(info)) for info in packed.infolist())
    with zipfile.ZipFile(path + ".new", "w") as repacked:
        for name, data in entries:
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = 3  # Unix, so that the modes below mean something
            info.external_attr = (0o100755 if name.endswith(".exe") else 0o100644) << 16
            repacked.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    os.replace(path + ".new", path)


def main():
    stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), ZIP_EPOCH))[:6]
    for path in sys.argv[1:]:
        rezip(path, stamp)


if __name__ == "__main__":
    main()
