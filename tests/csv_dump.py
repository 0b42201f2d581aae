"""Prints the rows of a CSV file as Python's csv module reads it (RFC 4180, strict quoting).

One line per row, its fields separated by tabs, UTF-8; in the fields a backslash, tab, line feed
and carriage return are written as \\\\, \\t, \\n and \\r.

Exit code 0 on success, 4 when the file cannot be read as CSV.
"""
import csv
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
from tab_lines import line, write


def main():
    out = []
    try:
        with open(sys.argv[1], newline="", encoding="utf-8", errors="strict") as file:
            for row in csv.reader(file, strict=True):
                out.append(line(row))
    except (OSError, UnicodeDecodeError, csv.Error) as error:
        sys.stderr.write("cannot read %s: %s\n" % (sys.argv[1], error))
        return 4
    write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
