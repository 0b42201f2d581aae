"""Compares two .xlsx workbooks part by part: the same parts in the same order, each with the same
bytes, except the times of writing in docProps/core.xml (dcterms:created and dcterms:modified),
which differ between any two runs.

    xlsx_parts.py A.xlsx B.xlsx

Exit code 0 when they are equal; 1 with the first difference on standard output (the part and the
bytes around it); 4 when a file is no zip archive.
"""
import re
import sys
import zipfile

sys.dont_write_bytecode = True  # no cache files in the source tree

TIMES = re.compile(rb"(<dcterms:(?:created|modified)[^>]*>)[^<]*(</dcterms:)")


def parts(path):
    try:
        with zipfile.ZipFile(path) as archive:
            result = []
            for info in archive.infolist():
                data = archive.read(info)
                if info.filename == "docProps/core.xml":
                    data = TIMES.sub(rb"\1\2", data)
                result.append((info.filename, data))
            return result
    except (OSError, zipfile.BadZipFile) as error:
        print(f"{path}: {error}")
        sys.exit(4)


def main():
    left, right = parts(sys.argv[1]), parts(sys.argv[2])
    names = ([name for name, _ in left], [name for name, _ in right])
    if names[0] != names[1]:
        print(f"parts differ: {names[0]} / {names[1]}")
        return 1
    for (name, a), (_, b) in zip(left, right):
        if a != b:
            at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
            print(f"{name} differs at byte {at}: {a[max(0, at - 60):at + 60]!r} / "
                  f"{b[max(0, at - 60):at + 60]!r}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
