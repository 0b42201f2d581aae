"""Prints every cell of the first worksheet of an .xls file, read with xlrd.

One line per cell that the file holds (empty text cells included), in row order and within a row
in column order: row<TAB>column<TAB>text, rows and columns counted from 1, UTF-8. In the text a
backslash, tab, line feed and carriage return are written as \\\\, \\t, \\n and \\r.

Exit code 0 on success, 3 when xlrd is missing, 4 when the file cannot be read.
"""
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
from tab_lines import escape, write

try:
    import xlrd
except ImportError:
    sys.stderr.write("xlrd is missing: install the Debian package python3-xlrd\n")
    sys.exit(3)


def main():
    try:
        book = xlrd.open_workbook(sys.argv[1])
    except Exception as error:  # xlrd raises several kinds for a broken file
        sys.stderr.write("cannot read %s: %s\n" % (sys.argv[1], error))
        return 4
    sheet = book.sheet_by_index(0)
    out = []
    for r in range(sheet.nrows):
        for c, cell in enumerate(sheet.row(r)):
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            value = cell.value
            if not isinstance(value, str):
                value = repr(value)
            out.append("%d\t%d\t%s\n" % (r + 1, c + 1, escape(value)))
    write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
