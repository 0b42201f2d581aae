"""Hofblick for Python: ADIS files (ISO 11787) as typed pandas tables.

read_frames(path) gives one DataFrame per section, read(path) the same as plain Python objects,
check(path) the findings of the check report, write(path, kind, output) any report kind. Every
failure raises hofblick.Error with the program's German message.
"""
from ._hofblick import Error, __version__
from . import _hofblick

__all__ = ["Error", "read_frames", "read", "check", "write", "__version__"]


def _text(value):
    return None if value is None else str(value)


def _column_name(field):
    return f"{field['element']:06d} {field['description']}"


def read_frames(path, dictionary=None, encoding=None):
    """One pandas.DataFrame per section, in file order.

    Columns: ``zeile`` (line number), ``status``, then one per field named by its element and
    description (``"900080 Rind-ID"``). Dates are datetime64[ns], times timedelta64[ns], numbers
    float64 (nullable Int64 without decimals), ear tags strings in their national form with the
    15-digit form in a second column (``"... (15-stellig)"``), codes categoricals, texts strings;
    blanks and "?" are missing values. ``df.attrs`` holds entity, status, description, the fields
    and, per code column, the meanings of its codes. ``dictionary`` is a folder with Elemente.dat
    and ADED.dat (default: the installed ones). ``encoding`` is the code page the file is read
    in, by the names of the program's /ZEICHENSATZ= ("WINDOWS-1252", "ISO-8859-15",
    "WINDOWS-1250", "UTF-8"); by default it is detected (UTF-8 with a byte order mark, else
    Windows-1252).
    """
    import numpy as np
    import pandas as pd

    frames = []
    for section in _hofblick.read_columns(str(path), _text(dictionary), _text(encoding)):
        data = {
            "zeile": pd.array(section["zeile"], dtype="Int64"),
            "status": pd.Series(section["line_status"], dtype=object),
        }
        meanings = {}
        for field, column in zip(section["fields"], section["columns"]):
            name = _column_name(field)
            kind = column["kind"]
            values = column.get("values")
            if kind == "float":
                series = pd.Series(values, dtype="float64")
            elif kind == "integer":
                series = pd.Series(pd.arrays.IntegerArray(values, column["missing"]))
            elif kind == "datetime":
                series = pd.Series(values.view("datetime64[ns]"))
            elif kind == "timedelta":
                series = pd.Series(values.view("timedelta64[ns]"))
            elif kind == "code":
                series = pd.Series(pd.Categorical.from_codes(column["codes"],
                                                             categories=column["categories"]))
                meanings[name] = column["meanings"]
            else:
                series = pd.Series(values, dtype=object)
                if column.get("meanings"):
                    meanings[name] = column["meanings"]
            data[name] = series
            if kind == "eartag":
                data[name + " (15-stellig)"] = pd.Series(column["digits"], dtype=object)
        # The columns as they are, not copied into blocks of one dtype each.
        frame = pd.DataFrame(data, copy=False)
        frame.attrs = {
            "entity": section["entity"],
            "status": section["status"],
            "description": section["description"],
            "fields": section["fields"],
            "elements": [f["element"] for f in section["fields"]],
            "descriptions": [f["description"] for f in section["fields"]],
            "types": [f["type"] for f in section["fields"]],
            "meanings": meanings,
        }
        frames.append(frame)
    return frames


def read(path, dictionary=None, encoding=None):
    """The file as plain Python objects, for use without pandas: a list of sections (dicts with
    entity, status, description, fields and lines); each line a dict with zeile, status and
    values, each value a dict with wert (date, time, int, float, str or None), text (as the CSV
    kind's wert), rohwert, anzeige and bedeutung. ``dictionary`` and ``encoding`` as for
    read_frames."""
    return _hofblick.read(str(path), _text(dictionary), _text(encoding))


def check(path, dictionary=None, encoding=None):
    """The findings of the check report as a pandas.DataFrame with the columns zeile, spalte,
    entitaet, element, art, schwere and text; line 0 stands for the file as a whole.
    ``dictionary`` and ``encoding`` as for read_frames."""
    import pandas as pd

    columns = _hofblick.check_columns(str(path), _text(dictionary), _text(encoding))
    frame = pd.DataFrame(columns)
    for name in ("entitaet", "element"):
        frame[name] = pd.array(columns[name], dtype="Int64")
    return frame


def write(path, kind, output, dictionary=None, encoding=None):
    """Writes the report ``kind`` ("TEXT", "CSV", "JSON", …, the names of /OUTPUT=) of the file
    ``path`` to ``output``, whole or not at all; "ADIS" writes an ADIS file from a JSON file.
    ``dictionary`` and ``encoding`` as for read_frames."""
    _hofblick.write(str(path), str(kind), str(output), _text(dictionary), _text(encoding))
