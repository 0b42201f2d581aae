"""The Python module hofblick: typed tables whose values equal the CSV kind's "wert", plain
objects, the check's findings, reports, missing values and errors."""
import csv
import datetime
import os
import subprocess

import numpy as np
import pandas as pd
import pytest

import hofblick

SOURCE = os.environ["HOFBLICK_SOURCE_DIR"]
EXAMPLES = [os.path.join(SOURCE, "data", "examples", name)
            for name in ("milchleistung.ads", "bestand.ads", "besamung.vit")]

# One definition of six fields (code, date, time, number with two places, ear tag, text) and three
# value lines: good values, values that hold none, values that are none of their type.
FIXTURE = (
    b"DN880001" b"00101008020" b"00610007080" b"00610026060" b"00101009062" b"00900080150"
    b"00190008100\r\n"
    b"VN880001" b"01" b"20240312" b"064217" b"-01250" b"276000934127856" b"Hallo     \r\n"
    b"VN880001" b"  " b"????????" b"      " b"      " b"               " b"          \r\n"
    b"VN880001" b"99" b"20241399" b"256199" b"12a456" b"xyz            " b"Welt      \r\n"
)


@pytest.fixture
def fixture_file(tmp_path):
    path = tmp_path / "werte.ads"
    path.write_bytes(FIXTURE)
    return str(path)


def csv_values(path, tmp_path):
    """The CSV kind's "wert" of every field: {line number: [wert of each field]}."""
    out = tmp_path / "werte.csv"
    hofblick.write(path, "CSV", str(out))
    values = {}
    with open(out, newline="", encoding="utf-8") as table:
        for row in csv.DictReader(table):
            values.setdefault(int(row["zeile"]), []).append(row["wert"])
    return values


def as_wert(frame, column, row, kind):
    """A cell as the CSV kind writes its wert."""
    value = frame[column].iloc[row]
    if pd.isna(value):
        return ""
    if kind == "Datum":
        return value.strftime("%Y-%m-%d")
    if kind == "Uhrzeit":
        seconds = int(value.total_seconds())
        return f"{seconds // 3600:02d}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"
    return str(value)


def expect_frames_equal_csv(path, tmp_path):
    expected = csv_values(path, tmp_path)
    frames = hofblick.read_frames(path)
    checked = 0
    for frame in frames:
        fields = frame.attrs["fields"]
        for row in range(len(frame)):
            line = int(frame["zeile"].iloc[row])
            for j, field in enumerate(fields):
                wert = expected[line][j]
                if wert.startswith("'") and wert[1:2] in ("=", "+", "-", "@"):
                    wert = wert[1:]
                name = f"{field['element']:06d} {field['description']}"
                if field["type"] == "Ohrmarke":
                    digits = frame[name + " (15-stellig)"].iloc[row]
                    shown = digits if digits is not None else as_wert(frame, name, row, "")
                elif field["type"] == "Zahl" and wert:
                    assert frame[name].iloc[row] == pytest.approx(float(wert), rel=1e-15), (line, j)
                    checked += 1
                    continue
                else:
                    shown = as_wert(frame, name, row, field["type"])
                assert shown == wert, (path, line, name)
                checked += 1
    assert checked == sum(len(v) for v in expected.values())


@pytest.mark.parametrize("path", EXAMPLES, ids=os.path.basename)
def test_values_equal_the_csv_kind_on_the_examples(path, tmp_path):
    expect_frames_equal_csv(path, tmp_path)


def test_values_equal_the_csv_kind_on_a_generated_file(tmp_path):
    path = str(tmp_path / "erzeugt.ads")
    subprocess.run([os.environ["HOFBLICK_MAKE_ADIS"], "2", path], check=True,
                   stdout=subprocess.DEVNULL)
    expect_frames_equal_csv(path, tmp_path)


def test_columns_are_typed(fixture_file):
    [frame] = hofblick.read_frames(fixture_file)
    assert list(frame.columns[:2]) == ["zeile", "status"]
    assert frame.attrs["entity"] == 880001
    assert frame.attrs["status"] == "Normal"
    assert frame.attrs["elements"] == [101008, 610007, 610026, 101009, 900080, 190008]
    assert frame.attrs["types"][:2] == ["Code", "Datum"]
    assert list(frame["zeile"]) == [2, 3, 4]
    assert frame["status"].iloc[0] == "Normal"
    code, date, time, number, tag, tag_digits, text = frame.columns[2:]
    assert code == "101008 Tierart"
    assert isinstance(frame[code].dtype, pd.CategoricalDtype)
    assert frame.attrs["meanings"][code] == {"01": "Schwein"}
    assert frame[date].dtype == np.dtype("datetime64[ns]")
    assert frame[time].dtype == np.dtype("timedelta64[ns]")
    assert frame[number].dtype == np.dtype("float64")
    assert tag_digits == tag + " (15-stellig)"
    row = frame.iloc[0]
    assert row[code] == "01"
    assert row[date] == pd.Timestamp("2024-03-12")
    assert row[time] == pd.Timedelta(hours=6, minutes=42, seconds=17)
    assert row[number] == -12.5
    assert row[tag] == "DE 09 341 27856"
    assert row[tag_digits] == "276000934127856"
    assert row[text] == "Hallo"


def test_blanks_question_marks_and_values_that_are_none_are_missing(fixture_file):
    [frame] = hofblick.read_frames(fixture_file)
    for column in frame.columns[2:]:
        assert pd.isna(frame[column].iloc[1]), column
    code, date, time, number, tag, tag_digits, text = frame.columns[2:]
    bad = frame.iloc[2]
    assert pd.isna(bad[date]) and pd.isna(bad[time]) and pd.isna(bad[number])
    assert bad[code] == "99"
    assert bad[tag] == "xyz" and bad[tag_digits] is None
    assert bad[text] == "Welt"


def test_codes_are_the_categorical_that_pandas_makes_of_their_strings(tmp_path):
    path = tmp_path / "codes.ads"
    path.write_bytes(b"DN880001" b"00101008020\r\n" + b"".join(
        b"VN880001" + code + b"\r\n" for code in (b"99", b"01", b"  ", b"05", b"01", b"??")))
    [frame] = hofblick.read_frames(path)
    codes = frame["101008 Tierart"]
    expected = pd.Series(["99", "01", None, "05", "01", None], dtype="category", name=codes.name)
    pd.testing.assert_series_equal(codes, expected)
    assert list(codes.cat.categories) == ["01", "05", "99"]


def test_whole_numbers_are_nullable_integers(tmp_path):
    path = tmp_path / "ganz.ads"
    path.write_bytes(b"DN880001" b"00101009060\r\n" b"VN880001000042\r\n" b"VN880001      \r\n")
    [frame] = hofblick.read_frames(str(path))
    column = frame.columns[2]
    assert frame[column].dtype == pd.Int64Dtype()
    assert frame[column].iloc[0] == 42
    assert pd.isna(frame[column].iloc[1])


def test_read_gives_plain_objects(fixture_file):
    [section] = hofblick.read(fixture_file)
    assert section["entity"] == 880001
    assert section["fields"][1]["element"] == 610007
    first, empty, bad = section["lines"]
    values = [v["wert"] for v in first["values"]]
    assert values == ["01", datetime.date(2024, 3, 12), datetime.time(6, 42, 17), -12.5,
                      "276000934127856", "Hallo"]
    assert first["values"][0]["bedeutung"] == "Schwein"
    assert first["values"][4]["anzeige"] == "DE 09 341 27856"
    assert all(v["wert"] is None for v in empty["values"])
    assert bad["values"][1]["wert"] is None and bad["values"][1]["rohwert"] == "20241399"
    assert first["zeile"] == 2 and first["status"] == "Normal"


def test_check_lists_the_findings(fixture_file):
    findings = hofblick.check(fixture_file)
    assert list(findings.columns) == ["zeile", "spalte", "entitaet", "element", "art", "schwere",
                                      "text"]
    date = findings[findings["art"] == "Ungültiges Datum"].iloc[0]
    assert (date["zeile"], date["spalte"], date["entitaet"], date["element"]) == (4, 11, 880001,
                                                                                  610007)
    assert date["schwere"] == "Warnung"
    assert date["text"].startswith("20241399")


def test_write_gives_the_programs_report(tmp_path):
    source = EXAMPLES[0]
    hofblick.write(source, "TEXT", str(tmp_path / "modul.txt"))
    subprocess.run([os.environ["HOFBLICK_EXE"], "/BATCH", f"/INFILE={source}",
                    f"/OUTFILE={tmp_path / 'programm.txt'}", "/OUTPUT=TEXT"], check=True)
    assert (tmp_path / "modul.txt").read_bytes() == (tmp_path / "programm.txt").read_bytes()
    hofblick.write(source, "json", str(tmp_path / "m.json"))
    hofblick.write(str(tmp_path / "m.json"), "ADIS", str(tmp_path / "m.ads"))
    assert (tmp_path / "m.ads").read_bytes() == open(source, "rb").read()


@pytest.mark.parametrize("call, message", [
    (lambda d: hofblick.read_frames(os.path.join(d, "fehlt.ads")),
     "Die ADIS-Datei wurde nicht angegeben, bzw. ist nicht vorhanden!"),
    (lambda d: hofblick.read_frames(EXAMPLES[0], dictionary=d),
     "Die Datei Elemente.dat ist nicht vorhanden!"),
    (lambda d: hofblick.check(os.path.join(d, "fehlt.ads")),
     "Die ADIS-Datei wurde nicht angegeben, bzw. ist nicht vorhanden!"),
    (lambda d: hofblick.read(os.path.join(d, "fehlt.ads")),
     "Die ADIS-Datei wurde nicht angegeben, bzw. ist nicht vorhanden!"),
    (lambda d: hofblick.write(EXAMPLES[0], "WORD", os.path.join(d, "x")), "Unbekannte Ausgabe: WORD"),
])
def test_failures_raise_hofblick_error_with_the_message(tmp_path, call, message):
    with pytest.raises(hofblick.Error) as raised:
        call(str(tmp_path))
    assert str(raised.value) == message


# "Łódź" in Windows-1250, which read as detected (Windows-1252) gives other letters.
LODZ_1250 = b"DN880001" b"00190008100\r\n" b"VN880001" b"\xA3\xF3d\x9F      \r\n"


@pytest.mark.parametrize("encoding, text", [
    (None, "£ódŸ"),
    ("AUTOMATISCH", "£ódŸ"),
    ("WINDOWS-1250", "Łódź"),
    ("windows-1250", "Łódź"),
])
def test_a_file_is_read_in_the_code_page_given(tmp_path, encoding, text):
    path = tmp_path / "lodz.ads"
    path.write_bytes(LODZ_1250)
    [frame] = hofblick.read_frames(path, encoding=encoding)
    assert list(frame.iloc[:, 2]) == [text]
    [section] = hofblick.read(path, encoding=encoding)
    assert section["lines"][0]["values"][0]["wert"] == text
    hofblick.write(path, "CSV", str(tmp_path / "lodz.csv"), encoding=encoding)
    assert text in (tmp_path / "lodz.csv").read_text(encoding="utf-8")


@pytest.mark.parametrize("call", [
    lambda p: hofblick.read_frames(p, encoding="LATIN9"),
    lambda p: hofblick.read(p, encoding="LATIN9"),
    lambda p: hofblick.check(p, encoding="LATIN9"),
    lambda p: hofblick.write(p, "TEXT", p + ".txt", encoding="LATIN9"),
])
def test_an_unknown_code_page_raises_hofblick_error_with_the_message(tmp_path, call):
    path = tmp_path / "lodz.ads"
    path.write_bytes(LODZ_1250)
    with pytest.raises(hofblick.Error) as raised:
        call(str(path))
    assert str(raised.value) == ("Unbekannter Zeichensatz »LATIN9«.\rErlaubt sind "
                                 "/ZEICHENSATZ=WINDOWS-1252, ISO-8859-15, WINDOWS-1250, UTF-8 "
                                 "und AUTOMATISCH.")
    assert not os.path.exists(str(path) + ".txt")


def test_a_file_that_is_no_adis_raises_the_programs_message(tmp_path):
    path = tmp_path / "kein.ads"
    path.write_bytes(b"Kein ADIS\r\n")
    with pytest.raises(hofblick.Error) as raised:
        hofblick.read_frames(str(path))
    assert str(raised.value).startswith("Die Datei konnte nicht gelesen werden.\r")
    assert raised.value.code == 14


def test_reading_lets_other_threads_run(tmp_path):
    """With a switch interval far longer than the read, another thread runs during the read only
    when the core releases the GIL: the main thread then sees the reading thread unfinished."""
    import sys
    import threading

    from hofblick import _hofblick

    path = str(tmp_path / "erzeugt.ads")
    subprocess.run([os.environ["HOFBLICK_MAKE_ADIS"], "1", path], check=True,
                   stdout=subprocess.DEVNULL)
    done = []
    reader = threading.Thread(target=lambda: done.append(len(_hofblick.read_columns(path))))
    interval = sys.getswitchinterval()
    sys.setswitchinterval(100)
    try:
        reader.start()
        seen_during_read = list(done)
        reader.join()
    finally:
        sys.setswitchinterval(interval)
    assert seen_during_read == []
    assert done and done[0] > 0
