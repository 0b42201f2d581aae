"""Lists the members of a zip archive as Python's zipfile reads them, one line each:

    <name> <size> <CRC-32 of the bytes read, 8 hex digits>

then "end" and, when a ZIP64 locator stands right before the end record, "zip64". zipfile checks each member's
CRC-32 against its entry as it reads it; a mismatch or a damaged archive exits with 1.

    zip_members.py ARCHIVE
"""
import sys
import zipfile
import zlib

sys.dont_write_bytecode = True  # no cache files in the source tree

try:
    with zipfile.ZipFile(sys.argv[1]) as archive:
        for info in archive.infolist():
            data = archive.read(info)
            print(f"{info.filename} {len(data)} {zlib.crc32(data):08x}")
    print("end")
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    end = data.rfind(b"PK\x05\x06")
    if end >= 20 and data[end - 20 : end - 16] == b"PK\x06\x07":
        print("zip64")
except (OSError, zipfile.BadZipFile, zlib.error) as error:
    print(error)
    sys.exit(1)
