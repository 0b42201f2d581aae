"""Prints what a reader sees of an .xlsx workbook, read with openpyxl.

One line per fact, fields separated by tabs, UTF-8; in texts a backslash, tab, line feed and
carriage return are written as \\\\, \\t, \\n and \\r:

    sheet   NAME                              in the order of the workbook
    freeze  NAME  CELL                        the top left cell below and right of frozen panes
    filter  NAME  RANGE                       the autofilter's range
    width   NAME  COLUMN  WIDTH               a column's width as stored (letters, characters)
    cell    NAME  ROW  COLUMN  TYPE  FORMAT  BOLD  VALUE  LINK
                                              every cell with a value, rows and columns from 1;
                                              TYPE n number, d date or time, s text, b Boolean;
                                              BOLD "bold" for a bold font, or empty;
                                              VALUE as Python writes it (dates and times in ISO
                                              8601); LINK the target of a hyperlink, or empty

Exit code 0 on success, 3 when openpyxl is missing, 4 when the file cannot be read.
"""
import datetime
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
from tab_lines import line, write

try:
    import openpyxl
except ImportError:
    sys.stderr.write("openpyxl is missing: install the Debian package python3-openpyxl\n")
    sys.exit(3)


def text_of(value):
    if isinstance(value, str):
        return value
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
        return value.isoformat()
    return repr(value)


def main():
    try:
        book = openpyxl.load_workbook(sys.argv[1])
    except Exception as error:  # openpyxl raises several kinds for a broken file
        sys.stderr.write("cannot read %s: %s\n" % (sys.argv[1], error))
        return 4
    out = []

    def put(*fields):
        out.append(line(fields))

    for sheet in book.worksheets:
        put("sheet", sheet.title)
    for sheet in book.worksheets:
        if sheet.freeze_panes:
            put("freeze", sheet.title, sheet.freeze_panes)
        if sheet.auto_filter.ref:
            put("filter", sheet.title, sheet.auto_filter.ref)
        for letter, dimension in sorted(sheet.column_dimensions.items()):
            if dimension.width:
                put("width", sheet.title, letter, "%.2f" % dimension.width)
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                link = cell.hyperlink.location or cell.hyperlink.target if cell.hyperlink else ""
                put("cell", sheet.title, cell.row, cell.column, cell.data_type,
                    cell.number_format, "bold" if cell.font.b else "", text_of(cell.value),
                    link or "")
    write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
