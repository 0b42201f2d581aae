#!/usr/bin/env python3
"""Reads the check report (/OUTPUT=PRUEFBERICHT) back with Python's html.parser: for each small
ADIS file of the cases that real files show (base-36 field lengths, code pages and files that mix
them, a header under another entity, lines glued onto a value line, the other ISO 11787 kinds of
line, short lines, numbers with a decimal sign or blanks for zeros), the page must list exactly
the expected findings, each under its kind with its line and column, and count them in its
summary.

Usage: check_report_findings.py HOFBLICK. The program is copied into a folder of its own beside
a small Elemente.dat. Prints each difference and exits with 1 when there is one."""
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile

ELEMENTS = (
    "000013N  Gewicht\r\n"
    "000017A  Name\r\n"
    "880005A  Stammdaten\r\n"
    "880006A  Bemerkungen\r\n"
    "990001A  Kopfsatz\r\n"
    "990002A  Kopfsatz Milch\r\n"
).encode("cp1252")

# Entity 880005: a name of 10 characters and a weight of 5 digits with one decimal.
HEADER = b"DH99000100000017100\r\nVH990001Kopf      \r\n"
DEFINITION = b"DN8800050000001710000000013051\r\n"
END = b"ZN\r\n"


def adis(*lines, header=HEADER):
    """A file of the header, the definition of 880005, the lines (CR LF after each) and ZN."""
    return header + DEFINITION + b"".join(line + b"\r\n" for line in lines) + END


LONG_TEXT = b"Lang" * 25  # 100 characters, a base-36 length of "2S"

# (name, file bytes, further switches, expected findings as (kind, line, column) or (kind, line,
# column, a text that its explanation holds))
CASES = [
    ("clean", adis(b"VN880005Anna      01234"), [], []),
    ("base-36 length",
     adis(b"DN880006000000172S0", b"VN880006" + LONG_TEXT),
     [], [("Feldlänge zur Basis 36", 4, 17)]),
    ("a UTF-8 line in Windows-1252",
     adis("VN880005Jörg      01234".encode("utf-8"), "VN880005Müller    01234".encode("cp1252")),
     [], [("Zeile in einem anderen Zeichensatz", 4, 10, "lesen diese Zeile in UTF-8: »ö«")]),
    ("a Windows-1252 line in UTF-8",
     b"\xEF\xBB\xBF" + adis("VN880005Jörg      01234".encode("utf-8"),
                            "VN880005Müller    01234".encode("cp1252")),
     [], [("Zeile in einem anderen Zeichensatz", 5, 10, "lesen diese Zeile in Windows-1252.")]),
    ("a UTF-8 line in chosen Windows-1250",
     adis("VN880005Łódź      01234".encode("cp1250"), "VN880005Jörg      01234".encode("utf-8")),
     ["/ZEICHENSATZ=WINDOWS-1250"], [("Zeile in einem anderen Zeichensatz", 5, 10)]),
    ("a header under another entity",
     adis(b"VN880005Anna      01234",
          header=b"DH99000200000017100\r\nVH990002XY_DD660  \r\n"),
     [], [("Kopfsatz einer anderen Entität", 1, 3)]),
    ("no header at all", DEFINITION + b"VN880005Anna      01234\r\n" + END, [],
     [("Kein Kopfsatz", 0, 0)]),
    ("an end line glued onto a value line",
     adis(b"VN880005Anna      01234ZN"), [], [("Zeile ohne Zeilenende angehängt", 4, 24)]),
    ("the other ISO 11787 kinds of line",
     adis(b"RN880005000000171", b"SN880005", b"TN880005", b"FN880005", b"IN880005", b"ON880005",
          b"QN880005"),
     [], [("Zeile einer anderen Art nach ISO 11787", line, 1) for line in range(4, 11)]),
    ("a short line", adis(b"VN880005Ann"), [], [("Zeile kürzer als ihre Definition", 4, 12)]),
    ("a value line without values", adis(b"VN880005"), [],
     [("Wertezeile ohne Werte", 4, 9)]),
    ("a number with a decimal comma", adis(b"VN880005Anna      12,50"), [],
     [("Zahl mit Dezimalzeichen", 4, 19)]),
    ("a number with a decimal point", adis(b"VN880005Anna      0.005"), [],
     [("Zahl mit Dezimalzeichen", 4, 19)]),
    ("a number with blanks for zeros", adis(b"VN880005Anna        123"), [],
     [("Zahl mit Leerzeichen statt Nullen", 4, 19)]),
    ("a number with a letter", adis(b"VN880005Anna      12A45"), [],
     [("Zahl mit anderen Zeichen", 4, 19)]),
    ("no end line", HEADER + DEFINITION + b"VN880005Anna      01234\r\n", [],
     [("Keine Endezeile", 0, 0)]),
]


class CheckPage(html.parser.HTMLParser):
    """The findings of a check report: per kind (the heading of its table) the rows of the
    table under it, each as its cells' texts; and the summary's counts per kind."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []        # (kind, [cells]) of every finding
        self.counts = {}      # kind: the count in the table "Befunde"
        self.summary = {}     # the first table's rows: label: value
        self._heading = None  # text of the h2 being read
        self._kind = None     # the kind whose table follows
        self._cells = None    # the cells of the row being read
        self._cell = None     # the text of the cell being read
        self._tables = 0
        self.text = ""        # all text of the page

    def handle_starttag(self, tag, attrs):
        if tag == "h2":
            self._heading = ""
        elif tag == "table":
            self._tables += 1
        elif tag == "tr":
            self._cells = []
        elif tag in ("td", "th") and self._cells is not None:
            self._cell = ""

    def handle_endtag(self, tag):
        if tag == "h2":
            heading = self._heading
            self._heading = None
            # "Fehler: Zeichen nach dem letzten Feld (1)"
            self._kind = None
            if ": " in heading and heading.endswith(")"):
                self._kind = heading.split(": ", 1)[1].rsplit(" (", 1)[0]
        elif tag in ("td", "th") and self._cell is not None:
            self._cells.append(self._cell)
            self._cell = None
        elif tag == "tr" and self._cells is not None:
            self._row(self._cells)
            self._cells = None

    def _row(self, cells):
        if self._tables == 1 and len(cells) == 2:
            self.summary[cells[0]] = cells[1]
        elif len(cells) == 3 and cells[0] != "Art" and self._kind is None:
            self.counts[cells[0]] = int(cells[2].replace(".", ""))
        elif self._kind is not None and len(cells) == 6 and cells[0] != "Zeile":
            self.rows.append((self._kind, cells))

    def handle_data(self, data):
        self.text += data
        if self._heading is not None:
            self._heading += data
        if self._cell is not None:
            self._cell += data


def check_case(program, folder, name, data, switches, expected):
    """The differences between the page of one file and what it should list."""
    source = os.path.join(folder, "fall.ads")
    page_file = os.path.join(folder, "fall_pruefbericht.html")
    with open(source, "wb") as file:
        file.write(data)
    if os.path.exists(page_file):
        os.remove(page_file)
    run = subprocess.run([program, "/BATCH", "/INFILE=" + source, "/OUTFILE=" + page_file,
                          "/OUTPUT=PRUEFBERICHT"] + switches,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    if run.returncode != 0:
        return ["%s: the run failed: %s" % (name, run.stdout.decode("utf-8", "replace"))]
    page = CheckPage()
    with open(page_file, encoding="utf-8", errors="strict") as file:
        page.feed(file.read())
    page.close()
    problems = []
    # A finding of the file as a whole has no line and column (0 here).
    found = sorted((kind, int(cells[0] or 0), int(cells[1] or 0)) for kind, cells in page.rows)
    if found != sorted(e[:3] for e in expected):
        problems.append("%s: findings %s, expected %s" %
                        (name, found, sorted(e[:3] for e in expected)))
    for e in expected:
        if len(e) > 3 and not any(kind == e[0] and int(cells[0] or 0) == e[1] and e[3] in cells[5]
                                  for kind, cells in page.rows):
            problems.append("%s: no explanation of %s in line %d says »%s«" % (name, *e[:2], e[3]))
    listed = {}
    for kind, _, _ in found:
        listed[kind] = listed.get(kind, 0) + 1
    if page.counts != listed:
        problems.append("%s: the summary counts %s, the tables list %s" %
                        (name, page.counts, listed))
    clean = "Die Datei ist in Ordnung: Hofblick hat nichts zu beanstanden." in page.text
    if clean != (not expected):
        problems.append("%s: the page %s clean" % (name, "calls the file" if clean else
                                                    "does not call the file"))
    if "Zeichensatz" not in page.summary:
        problems.append("%s: the summary names no code page" % name)
    return problems


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: check_report_findings.py HOFBLICK\n")
        return 2
    problems = []
    with tempfile.TemporaryDirectory(prefix="hofblick-check-") as folder:
        program = os.path.join(folder, "hofblick")
        shutil.copy(sys.argv[1], program)
        with open(os.path.join(folder, "Elemente.dat"), "wb") as file:
            file.write(ELEMENTS)
        with open(os.path.join(folder, "ADED.dat"), "wb") as file:
            file.write(b"HOFBLICK-ADED\t1\n")
        for name, data, switches, expected in CASES:
            problems += check_case(program, folder, name, data, switches, expected)
    for problem in problems:
        print(problem)
    print("%d cases, %d problems" % (len(CASES), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
