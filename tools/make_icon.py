#!/usr/bin/env python3
"""Packs PNG pictures of the icon into one Windows .ico file.

    make_icon.py OUTPUT.ico PICTURE.png...

Each PNG (square, 256 pixels or fewer) becomes one image of the icon, stored as PNG, which
Windows Vista and later read; the images are ordered by size. Only the standard library is used,
and the same pictures always give the same bytes.
"""
import os
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("not a PNG picture")
    return struct.unpack(">II", data[16:24])


def main(argv):
    if len(argv) < 3:
        raise SystemExit("usage: make_icon.py OUTPUT.ico PICTURE.png...")
    images = []
    for path in argv[2:]:
        with open(path, "rb") as f:
            data = f.read()
        width, height = png_size(data)
        if width != height or width > 256:
            raise SystemExit(f"{path}: an icon's picture is square and at most 256 pixels")
        images.append((width, data))
    images.sort(key=lambda image: image[0])
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for width, data in images:
        side = 0 if width == 256 else width  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(argv[1] + ".part", "wb") as f:
        f.write(header + entries + blobs)
    os.replace(argv[1] + ".part", argv[1])


if __name__ == "__main__":
    main(sys.argv)
