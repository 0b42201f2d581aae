#!/usr/bin/env python3
"""Regenerates data/Elemente.dat and data/ADED.dat from the ADED extract in data/aded/.

Usage (from any folder):
    python3 data/make_elemente.py [--output FILE] [--aded-output FILE] [--source FOLDER]

Elemente.dat holds one line per element, Windows-1252, CR LF after every line:
    columns 1-6   element number, six digits with leading zeros
    column  7     type letter (A D N Z C H S B M), the `kind` column of elements.tsv
    columns 8-9   code-list number for type C when it lies in 1..99, else two blanks
    column  10-   German description

Entity numbers follow as lines of type A, so that section heads get names too. A number that is
both an element and an entity gets the element's line first: look-ups take the first match and the
element's type decides how its values are shown.

ADED.dat holds the ADED facts that checking a file needs (UTF-8, LF after every line, fields
separated by a tab), beside the program like Elemente.dat:
    HOFBLICK-ADED <tab> 1                                  first line: the format and its version
    E <tab> number <tab> length <tab> decimals <tab> list <tab> type
                                                           an element (type N numeric, AN text);
                                                           a part that is not known is empty
    T <tab> number                                         an entity
    L <tab> list <tab> code <tab> meaning                  a code of a code list ("Blank": no value)

The output depends only on the three input files; running the script twice gives identical bytes.
A character that Windows-1252 cannot hold and that has no transliteration below stops the script
with an error (exit code 1), and nothing is written.
"""

import argparse
import collections
import os
import re
import sys
import unicodedata

DATA_DIR = os.path.dirname(os.path.abspath(__file__))
ADED_DIR = os.path.join(DATA_DIR, "aded")
DEFAULT_OUTPUT = os.path.join(DATA_DIR, "Elemente.dat")
DEFAULT_ADED_OUTPUT = os.path.join(DATA_DIR, "ADED.dat")

TYPE_LETTERS = set("ADNZCHSBM")

# Characters that Windows-1252 lacks, spelled out the way a German reader expects them.
TRANSLITERATIONS = {
    "\u03b1": "alpha",
    "\u03b2": "beta",
    "\u03b3": "gamma",
    "\u03b4": "delta",
    "\u03ba": "kappa",
    "\u03bb": "lambda",
    "\u03bc": "\u00b5",  # Greek mu -> micro sign, which the code page has
    "\u03c9": "omega",
    "\u0394": "Delta",
    "\u03a9": "Ohm",
    "\u2010": "-",
    "\u2011": "-",
    "\u2012": "-",
    "\u2212": "-",
    "\u2032": "'",
    "\u2033": '"',
    "\u2264": "<=",
    "\u2265": ">=",
    "\u2248": "~",
    "\u2192": "->",
}

# Line breaks and tabs inside a description become one blank each.
WHITESPACE_CONTROLS = {"\t": " ", "\r": " ", "\n": " "}


class DataError(Exception):
    pass


def read_tsv(path):
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines:
        raise DataError(f"{path}: empty file")
    header = lines[0].rstrip("\r").split("\t")
    rows = []
    for index, line in enumerate(lines[1:], start=2):
        fields = line.rstrip("\r").split("\t")
        if len(fields) != len(header):
            raise DataError(
                f"{path}, line {index}: {len(fields)} fields, expected {len(header)}")
        rows.append((index, dict(zip(header, fields))))
    return rows


def require_columns(path, rows, columns):
    if rows:
        missing = [c for c in columns if c not in rows[0][1]]
        if missing:
            raise DataError(f"{path}: missing columns {', '.join(missing)}")


def parse_number(path, line, text):
    text = text.strip()
    if len(text) > 6 or not text.isdigit() or not text.isascii():
        raise DataError(f"{path}, line {line}: {text!r} is not a number of up to six digits")
    return int(text)


def to_windows1252(text, where):
    """Returns the Windows-1252 bytes of a description; fails on a character it cannot write."""
    text = unicodedata.normalize("NFC", text)
    out = bytearray()
    for ch in text:
        ch = WHITESPACE_CONTROLS.get(ch, ch)
        replacement = TRANSLITERATIONS.get(ch, ch)
        for c in replacement:
            if unicodedata.category(c) == "Cc":
                raise DataError(f"{where}: control character U+{ord(c):04X} in {text!r}")
            try:
                out += c.encode("cp1252")
            except UnicodeEncodeError:
                raise DataError(
                    f"{where}: no Windows-1252 form for {c!r} (U+{ord(c):04X}) in {text!r}; "
                    "add a transliteration") from None
    return bytes(out)


def first_nonblank(*texts):
    for text in texts:
        if text.strip():
            return text
    return ""


# A word: letters only, not part of a token with digits ("PH1" is no word, "PH" is).
WORD = re.compile(r"(?<![0-9A-Za-z\u00c0-\u024f])[A-Za-z\u00c0-\u024f]+(?![0-9A-Za-z\u00c0-\u024f])")


def in_capitals(text):
    """True for a text without a lower-case letter that has a word of two capitals or more."""
    return not any(c.islower() for c in text) and any(len(w) >= 2 for w in WORD.findall(text))


def word_spellings(texts):
    """The spelling that the ADED's own texts give each word, keyed by the word in capitals: the
    most frequent spelling as an ordinary word, all in lower case or with a capital first letter
    only ("DATUM" -> "Datum", "DER" -> "der"). A word written only in capitals or with capitals
    inside ("BestellNr") has none."""
    counts = collections.defaultdict(collections.Counter)
    for text in texts:
        for word in WORD.findall(text):
            if word[1:].islower():
                counts[word.upper()][word] += 1
    return {key: max(spellings.items(), key=lambda item: (item[1], item[0]))[0]
            for key, spellings in counts.items()}


# Words that only a German phrase has: a phrase in capitals is re-cased only with one of them, so
# that an English one ("GENERAL HEADER DATA") is not made half German.
GERMAN_PHRASE_WORDS = {"DER", "DIE", "DAS", "DES", "DEM", "DEN", "UND", "FÜR", "IM", "AM", "VOM",
                       "ZUM", "ZUR", "BEI", "MIT", "NACH", "VON", "AUF", "AUS", "EIN", "EINE",
                       "EINER", "EINES", "JE", "OHNE", "ODER", "WURDE", "IST"}


def recased(text, spellings):
    """A description in capitals, made of words that the ADED's German texts write as ordinary
    words, spelt so ("GEBURTSDATUM" -> "Geburtsdatum", "DATUM DER ANLIEFERUNG" -> "Datum der
    Anlieferung"), beginning with a capital. Anything else stays as it is: a mnemonic with "_" or
    digits (an identifier, not a name), a single word of two letters (PH), a phrase without a
    German word such as "der" (English), and a text with a word that the ADED writes only in
    capitals (an abbreviation such as PLZ) or not at all."""
    if not in_capitals(text) or "_" in text or any(c.isdigit() for c in text):
        return text
    words = [w for w in WORD.findall(text) if len(w) >= 2]
    if not words or any(w not in spellings for w in words):
        return text
    if len(words) == 1 and len(words[0]) < 3:
        return text
    if " " in text.strip() and not GERMAN_PHRASE_WORDS.intersection(words):
        return text
    result = WORD.sub(lambda m: spellings[m.group(0)] if len(m.group(0)) >= 2 else m.group(0),
                      text)
    for i, c in enumerate(result):
        if c.isalpha():
            return result[:i] + c.upper() + result[i + 1:]
    return result


def element_lines(path, spellings):
    rows = read_tsv(path)
    require_columns(path, rows, ["number", "kind", "codelist", "display_de", "name_de",
                                 "identifier"])
    result = {}
    for line, row in rows:
        number = parse_number(path, line, row["number"])
        if number in result:
            raise DataError(f"{path}, line {line}: element {number:06d} listed twice")
        kind = row["kind"].strip()
        if kind not in TYPE_LETTERS:
            raise DataError(f"{path}, line {line}: unknown kind {kind!r}")
        codelist = "  "
        text = row["codelist"].strip()
        if kind == "C" and text.isascii() and text.isdigit() and 1 <= int(text) <= 99:
            codelist = f"{int(text):02d}"
        description = first_nonblank(row["display_de"], row["name_de"], row["identifier"])
        if not description.strip():
            description = f"Element {number:06d}"
        description = recased(description, spellings)
        result[number] = (kind, codelist, description, f"{path}, line {line}")
    return result


def entity_lines(path, spellings):
    rows = read_tsv(path)
    require_columns(path, rows, ["number", "description_de", "name_de", "identifier"])
    result = {}
    for line, row in rows:
        number = parse_number(path, line, row["number"])
        if number in result:
            raise DataError(f"{path}, line {line}: entity {number:06d} listed twice")
        description = first_nonblank(row["description_de"], row["name_de"], row["identifier"])
        # A description in capitals gives way to the entity's German name where that is written
        # in upper and lower case ("STAMMDATEN BULLEN" -> "Stammdaten Bullen").
        if in_capitals(description) and row["name_de"].strip() and not in_capitals(row["name_de"]):
            description = row["name_de"]
        if not description.strip():
            description = f"Entität {number:06d}"
        description = recased(description, spellings)
        result[number] = ("A", "  ", description, f"{path}, line {line}")
    return result


def source_texts(elements_path, entities_path, codelists_path):
    """The German texts of the ADED extract, for the spelling of their words; rows whose German
    text is English or an identifier are left out."""
    not_german = ("English", "identifier")
    for _, row in read_tsv(elements_path):
        if row.get("name_de_source", "").startswith(not_german) or \
                "English" in row.get("notes", ""):
            continue
        yield from (row.get(name, "")
                    for name in ("name_de", "short_de", "display_de", "identifier"))
    for _, row in read_tsv(entities_path):
        if not row.get("name_de_source", "").startswith(not_german):
            yield from (row.get(name, "") for name in ("name_de", "description_de", "identifier"))
    for _, row in read_tsv(codelists_path):
        yield from (row.get(name, "") for name in ("text_de", "note_de"))


def build(elements_path, entities_path, codelists_path):
    spellings = word_spellings(source_texts(elements_path, entities_path, codelists_path))
    elements = element_lines(elements_path, spellings)
    entities = entity_lines(entities_path, spellings)
    out = bytearray()
    for number in sorted(set(elements) | set(entities)):
        for table in (elements, entities):
            if number in table:
                kind, codelist, description, where = table[number]
                text = to_windows1252(description.strip(), where)
                out += f"{number:06d}{kind}{codelist}".encode("ascii") + text + b"\r\n"
    return bytes(out)


def optional_number(path, line, text, what):
    text = text.strip()
    if text and (not text.isascii() or not text.isdigit()):
        raise DataError(f"{path}, line {line}: {what} {text!r} is not a number")
    return str(int(text)) if text else ""


def aded_type(path, line, text):
    text = text.strip()
    if text not in ("", "N", "AN"):
        raise DataError(f"{path}, line {line}: unknown ADED type {text!r}")
    return text


def one_line(path, line, text):
    if "\t" in text or "\n" in text or "\r" in text:
        raise DataError(f"{path}, line {line}: a tab or line break in {text!r}")
    return unicodedata.normalize("NFC", text.strip())


def build_aded(elements_path, entities_path, codelists_path):
    out = ["HOFBLICK-ADED\t1"]
    rows = read_tsv(elements_path)
    require_columns(elements_path, rows, ["number", "aded_type", "length", "decimals", "codelist"])
    elements = {}
    for line, row in rows:
        number = parse_number(elements_path, line, row["number"])
        elements[number] = "\t".join([
            "E", str(number),
            optional_number(elements_path, line, row["length"], "length"),
            optional_number(elements_path, line, row["decimals"], "decimals"),
            optional_number(elements_path, line, row["codelist"], "code list"),
            aded_type(elements_path, line, row["aded_type"])])
    out += [elements[n] for n in sorted(elements)]
    rows = read_tsv(entities_path)
    require_columns(entities_path, rows, ["number"])
    out += [f"T\t{n}" for n in sorted({parse_number(entities_path, line, row["number"])
                                       for line, row in rows})]
    rows = read_tsv(codelists_path)
    require_columns(codelists_path, rows, ["codelist", "code", "text_de", "text_en"])
    codes = []
    for line, row in rows:
        codelist = optional_number(codelists_path, line, row["codelist"], "code list")
        code = one_line(codelists_path, line, row["code"])
        if not codelist or not code:
            raise DataError(f"{codelists_path}, line {line}: a code without list or code")
        meaning = one_line(codelists_path, line, first_nonblank(row["text_de"], row["text_en"]))
        codes.append((int(codelist), line, f"L\t{codelist}\t{code}\t{meaning}"))
    out += [text for _, _, text in sorted(codes)]
    return ("\n".join(out) + "\n").encode("utf-8")


def main(argv):
    parser = argparse.ArgumentParser(
        description="Regenerates Elemente.dat and ADED.dat from data/aded/.")
    parser.add_argument("--output", default=DEFAULT_OUTPUT,
                        help="file to write (default: data/Elemente.dat beside this script)")
    parser.add_argument("--aded-output", default=DEFAULT_ADED_OUTPUT,
                        help="ADED facts to write (default: data/ADED.dat beside this script)")
    parser.add_argument("--source", default=ADED_DIR,
                        help="folder with elements.tsv, entities.tsv and codelists.tsv "
                             "(default: data/aded)")
    args = parser.parse_args(argv)
    try:
        data = build(os.path.join(args.source, "elements.tsv"),
                     os.path.join(args.source, "entities.tsv"),
                     os.path.join(args.source, "codelists.tsv"))
        aded = build_aded(os.path.join(args.source, "elements.tsv"),
                          os.path.join(args.source, "entities.tsv"),
                          os.path.join(args.source, "codelists.tsv"))
    except (DataError, OSError, UnicodeDecodeError) as error:
        print(f"make_elemente.py: {error}", file=sys.stderr)
        return 1
    with open(args.output, "wb") as f:
        f.write(data)
    with open(args.aded_output, "wb") as f:
        f.write(aded)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
