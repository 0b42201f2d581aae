"""Lines of tab-separated fields, as the readers in this folder print what they read: UTF-8 on
standard output, and in each field a backslash, tab, line feed and carriage return written as
\\\\, \\t, \\n and \\r (read back by EscapedLines in tests/test_support.h)."""
import sys


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


def line(fields):
    return "\t".join(escape(str(field)) for field in fields) + "\n"


def write(lines):
    sys.stdout.buffer.write("".join(lines).encode("utf-8"))
