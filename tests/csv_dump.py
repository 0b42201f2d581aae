"""Prints the rows of a CSV file as Python's csv module reads it (RFC 4180, strict quoting).

One line per row, its fields separated by tabs, UTF-8; in the fields a backslash, tab, line feed
and carriage return are written as \\\\, \\t, \\n and \\r.

Exit code 0 on success, 4 when the file cannot be read as CSV.
"""
import csv
import sys


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


def main():
    out = []
    try:
        with open(sys.argv[1], newline="", encoding="utf-8", errors="strict") as file:
            for row in csv.reader(file, strict=True):
                out.append("\t".join(escape(field) for field in row) + "\n")
    except (OSError, UnicodeDecodeError, csv.Error) as error:
        sys.stderr.write("cannot read %s: %s\n" % (sys.argv[1], error))
        return 4
    sys.stdout.buffer.write("".join(out).encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
