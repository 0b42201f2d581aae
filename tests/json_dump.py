"""Validates a JSON form of an ADIS file against data/hofblick-adis.schema.json with the
jsonschema module, then prints one line per field value as Python's json module reads it: line
number, element (from the value line's definition), raw text, typed value (its JSON text), ear tag and meaning, tab-separated.

Exit code 0 on success, 3 when the jsonschema module is missing, 4 when the file is not JSON or
does not match the schema.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
from tab_lines import line, write

try:
    import jsonschema
except ImportError:
    sys.exit(3)


def main():
    schema_path = os.path.join(os.path.dirname(__file__), "..", "data", "hofblick-adis.schema.json")
    try:
        with open(schema_path, encoding="utf-8") as file:
            schema = json.load(file)
        jsonschema.Draft7Validator.check_schema(schema)
        with open(sys.argv[1], encoding="utf-8", errors="strict") as file:
            document = json.load(file)
        jsonschema.validate(document, schema, cls=jsonschema.Draft7Validator)
    except (OSError, UnicodeDecodeError, ValueError, jsonschema.ValidationError,
            jsonschema.SchemaError) as error:
        sys.stderr.write("cannot read %s: %s\n" % (sys.argv[1], error))
        return 4
    out = []
    fields = {}  # the fields of each definition line, by its line number
    for row in document["zeilen"]:
        if row["art"] == "definition":
            fields[row["zeile"]] = row["felder"]
        for value, field in zip(row.get("werte", []), fields.get(row.get("definition"), [])):
            out.append(line([row["zeile"], field["element"], value["roh"],
                             json.dumps(value["wert"], ensure_ascii=False),
                             value.get("ohrmarke", ""), value.get("bedeutung", "")]))
    write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
