#!/usr/bin/env python3
"""Writes ADIS files that try to make a reader's memory grow faster than the file.

  make_hostile_adis.py definitions COUNT FILE   COUNT distinct one-field definitions, nothing else
  make_hostile_adis.py sections COUNT FILE      COUNT distinct definitions, each with a value line
  make_hostile_adis.py line MEGABYTES FILE      one definition, then one value line of that size

A definition line is 21 bytes (kind, status, entity, one 11-character item, CR LF); the entity
and the element number vary together, so that no two definitions are alike. The long value line
is made of digits, so that each of its characters is data of the one field or beyond it.
"""
import sys

CHUNK = 1 << 16


def definition(i):
    entity = 100000 + i % 900000
    element = 1 + i // 900000
    return b"DN%06d00%06d080\r\n" % (entity, element)


def write_lines(out, count, with_values):
    batch = []
    for i in range(count):
        batch.append(definition(i))
        if with_values:
            batch.append(b"VN%06d12345678\r\n" % (100000 + i % 900000))
        if len(batch) >= CHUNK:
            out.write(b"".join(batch))
            batch.clear()
    out.write(b"".join(batch))


def write_long_line(out, megabytes):
    out.write(b"DN88000100800004150\r\n")
    out.write(b"VN880001")
    piece = b"0123456789" * (CHUNK // 10)
    left = megabytes << 20
    while left > 0:
        out.write(piece[:left])
        left -= min(left, len(piece))
    out.write(b"\r\n")


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("definitions", "sections", "line"):
        sys.exit(__doc__)
    mode, count, name = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(name, "wb") as out:
        if mode == "line":
            write_long_line(out, count)
        else:
            write_lines(out, count, mode == "sections")


if __name__ == "__main__":
    main()
