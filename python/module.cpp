// The Python module hofblick._hofblick over libhofblick: reads a file into columns per section
// (numbers, nanoseconds, texts with their missing values) without holding the GIL, and leaves the
// pandas tables to hofblick/__init__.py. Only the public API of <hofblick/hofblick.h> is used.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "hofblick/hofblick.h"

namespace py = pybind11;

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kNat = std::numeric_limits<std::int64_t>::min();

// Days from 1.1.1970 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// What a column becomes in pandas, by its element's type (and a number's decimals).
enum class ColumnKind { Float, Integer, Datetime, Timedelta, EarTag, Code, Text };

// A column of one section, filled while the GIL is released.
struct Column {
    ColumnKind kind = ColumnKind::Text;
    std::vector<double> numbers;       // Float; NaN where missing
    std::vector<std::int64_t> whole;   // Integer, Datetime, Timedelta
    std::vector<std::uint8_t> missing; // per row: 1 where the value is missing
    std::vector<std::string> texts;    // Text, Code, EarTag (national form)
    std::vector<std::string> digits;   // EarTag: the 15-digit form
    std::vector<std::uint8_t> noDigits;
    bool wholeFits = true;             // Integer: every number fits 64 bits without places
};

struct SectionColumns {
    std::vector<std::uint32_t> lines;
    std::vector<std::string> statuses;
    std::vector<Column> columns;
    std::vector<std::vector<std::pair<std::string, std::string>>> meanings;  // per column
};

ColumnKind KindOf(const hofblick::FieldInfo& field) {
    switch (field.type) {
        case hofblick::FieldType::Date: return ColumnKind::Datetime;
        case hofblick::FieldType::Time: return ColumnKind::Timedelta;
        case hofblick::FieldType::Number:
            return field.decimals > 0 ? ColumnKind::Float : ColumnKind::Integer;
        case hofblick::FieldType::EarTag: return ColumnKind::EarTag;
        case hofblick::FieldType::Code: return ColumnKind::Code;
        default: return ColumnKind::Text;
    }
}

// Whole numbers of up to 18 digits are exact in 64 bits.
std::optional<std::int64_t> WholeNumber(const std::string& text) {
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (text.size() - i > 18 || text.find('.') != std::string::npos) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) value = value * 10 + (text[i] - '0');
    return text[0] == '-' ? -value : value;
}

void AddValue(Column& column, const hofblick::Value& value,
              std::vector<std::pair<std::string, std::string>>& meanings) {
    const bool empty = value.type == hofblick::ValueType::Empty;
    column.missing.push_back(empty ? 1 : 0);
    switch (column.kind) {
        case ColumnKind::Float:
            column.numbers.push_back(empty ? std::numeric_limits<double>::quiet_NaN()
                                           : value.number);
            break;
        case ColumnKind::Integer: {
            std::optional<std::int64_t> whole;
            if (!empty) whole = WholeNumber(value.text);
            if (!empty && !whole) column.wholeFits = false;
            column.whole.push_back(whole.value_or(0));
            column.numbers.push_back(empty ? std::numeric_limits<double>::quiet_NaN()
                                           : value.number);
            break;
        }
        case ColumnKind::Datetime:
            column.whole.push_back(empty ? kNat
                                         : DaysFromCivil(value.date.year, value.date.month,
                                                         value.date.day) *
                                               86400 * kNanosecondsPerSecond);
            break;
        case ColumnKind::Timedelta:
            column.whole.push_back(
                empty ? kNat
                      : (value.time.hour * 3600LL + value.time.minute * 60LL + value.time.second) *
                            kNanosecondsPerSecond);
            break;
        case ColumnKind::EarTag: {
            const bool tag = value.type == hofblick::ValueType::EarTag;
            column.texts.push_back(tag ? value.display : value.text);
            column.digits.push_back(tag ? value.text : std::string());
            column.noDigits.push_back(tag ? 0 : 1);
            break;
        }
        case ColumnKind::Code:
        case ColumnKind::Text:
            column.texts.push_back(value.text);
            if (value.meaning && !empty) {
                bool known = false;
                for (const auto& [code, meaning] : meanings) known = known || code == value.text;
                if (!known) meanings.emplace_back(value.text, *value.meaning);
            }
            break;
    }
}

hofblick::OpenOptions OptionsOf(const std::optional<std::string>& dictionary) {
    hofblick::OpenOptions options;
    if (dictionary) options.dataFolder = *dictionary;
    return options;
}

py::object Strings(const std::vector<std::string>& texts, const std::vector<std::uint8_t>& missing) {
    py::list list(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (missing[i]) {
            list[i] = py::none();
        } else {
            list[i] = py::str(texts[i]);
        }
    }
    return list;
}

template <typename T>
py::array_t<T> Array(const std::vector<T>& values) {
    return py::array_t<T>(static_cast<py::ssize_t>(values.size()), values.data());
}

py::dict FieldDict(const hofblick::FieldInfo& field) {
    py::dict d;
    d["element"] = field.element;
    d["description"] = field.description;
    d["type"] = std::string(hofblick::FieldTypeName(field.type));
    d["length"] = field.length;
    d["decimals"] = field.decimals;
    return d;
}

// The columns of every section: a list of dicts that __init__.py turns into DataFrames.
py::list ReadColumns(const std::string& path, const std::optional<std::string>& dictionary) {
    std::optional<hofblick::Document> doc;
    std::vector<SectionColumns> sections;
    {
        py::gil_scoped_release release;
        doc.emplace(hofblick::Document::Open(path, OptionsOf(dictionary)));
        sections.resize(doc->Sections().size());
        for (std::size_t s = 0; s < sections.size(); ++s) {
            const hofblick::SectionInfo& info = doc->Sections()[s];
            SectionColumns& columns = sections[s];
            columns.columns.resize(info.fields.size());
            columns.meanings.resize(info.fields.size());
            for (std::size_t j = 0; j < info.fields.size(); ++j) {
                columns.columns[j].kind = KindOf(info.fields[j]);
            }
            columns.lines.reserve(info.valueLines);
        }
        doc->ForEachLine([&](const hofblick::Line& line) {
            SectionColumns& columns = sections[line.section];
            columns.lines.push_back(line.number);
            columns.statuses.emplace_back(hofblick::StatusWord(line.status));
            for (std::size_t j = 0; j < line.values.size(); ++j) {
                AddValue(columns.columns[j], line.values[j], columns.meanings[j]);
            }
        });
    }
    py::list result;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const hofblick::SectionInfo& info = doc->Sections()[s];
        SectionColumns& section = sections[s];
        py::dict out;
        out["entity"] = info.entity;
        out["status"] = std::string(hofblick::StatusWord(info.status));
        out["description"] = info.description;
        out["zeile"] = Array(section.lines);
        py::list statuses;
        for (const std::string& status : section.statuses) statuses.append(status);
        out["line_status"] = statuses;
        py::list fields;
        py::list columns;
        for (std::size_t j = 0; j < info.fields.size(); ++j) {
            fields.append(FieldDict(info.fields[j]));
            Column& column = section.columns[j];
            py::dict c;
            switch (column.kind) {
                case ColumnKind::Float:
                    c["kind"] = "float";
                    c["values"] = Array(column.numbers);
                    break;
                case ColumnKind::Integer:
                    c["kind"] = column.wholeFits ? "integer" : "float";
                    if (column.wholeFits) {
                        c["values"] = Array(column.whole);
                    } else {
                        c["values"] = Array(column.numbers);
                    }
                    c["missing"] = py::array_t<bool>(
                        static_cast<py::ssize_t>(column.missing.size()),
                        reinterpret_cast<const bool*>(column.missing.data()));
                    break;
                case ColumnKind::Datetime:
                    c["kind"] = "datetime";
                    c["values"] = Array(column.whole);
                    break;
                case ColumnKind::Timedelta:
                    c["kind"] = "timedelta";
                    c["values"] = Array(column.whole);
                    break;
                case ColumnKind::EarTag:
                    c["kind"] = "eartag";
                    c["values"] = Strings(column.texts, column.missing);
                    c["digits"] = Strings(column.digits, column.noDigits);
                    break;
                case ColumnKind::Code:
                case ColumnKind::Text: {
                    c["kind"] = column.kind == ColumnKind::Code ? "code" : "text";
                    c["values"] = Strings(column.texts, column.missing);
                    py::dict meanings;
                    for (const auto& [code, meaning] : section.meanings[j]) meanings[py::str(code)] = meaning;
                    c["meanings"] = meanings;
                    break;
                }
            }
            columns.append(c);
        }
        out["fields"] = fields;
        out["columns"] = columns;
        result.append(out);
    }
    return result;
}

py::object PythonValue(const hofblick::Value& value) {
    static const py::module_ datetime = py::module_::import("datetime");
    switch (value.type) {
        case hofblick::ValueType::Empty: return py::none();
        case hofblick::ValueType::Number:
            if (value.decimals == 0) {
                if (const auto whole = WholeNumber(value.text)) return py::int_(*whole);
            }
            return py::float_(value.number);
        case hofblick::ValueType::Date:
            return datetime.attr("date")(value.date.year, value.date.month, value.date.day);
        case hofblick::ValueType::Time:
            return datetime.attr("time")(value.time.hour, value.time.minute, value.time.second);
        default: return py::str(value.text);
    }
}

// The file as plain Python objects.
py::list Read(const std::string& path, const std::optional<std::string>& dictionary) {
    std::optional<hofblick::Document> doc;
    {
        py::gil_scoped_release release;
        doc.emplace(hofblick::Document::Open(path, OptionsOf(dictionary)));
    }
    py::list sections;
    std::vector<py::list> lines;
    for (const hofblick::SectionInfo& info : doc->Sections()) {
        py::dict section;
        section["entity"] = info.entity;
        section["status"] = std::string(hofblick::StatusWord(info.status));
        section["description"] = info.description;
        py::list fields;
        for (const hofblick::FieldInfo& field : info.fields) fields.append(FieldDict(field));
        section["fields"] = fields;
        lines.emplace_back();
        section["lines"] = lines.back();
        sections.append(section);
    }
    doc->ForEachLine([&](const hofblick::Line& line) {
        py::dict out;
        out["zeile"] = line.number;
        out["status"] = std::string(hofblick::StatusWord(line.status));
        py::list values;
        for (const hofblick::Value& value : line.values) {
            py::dict v;
            v["wert"] = PythonValue(value);
            v["text"] = value.text;
            v["rohwert"] = value.stored;
            v["anzeige"] = value.display;
            v["bedeutung"] = value.meaning ? py::object(py::str(*value.meaning)) : py::none();
            values.append(v);
        }
        out["values"] = values;
        lines[line.section].append(out);
    });
    return sections;
}

py::dict Check(const std::string& path, const std::optional<std::string>& dictionary) {
    std::vector<hofblick::CheckFinding> findings;
    {
        py::gil_scoped_release release;
        findings = hofblick::Document::Open(path, OptionsOf(dictionary)).Findings();
    }
    py::list line, column, entity, element, kind, severity, text;
    for (const hofblick::CheckFinding& f : findings) {
        line.append(f.line);
        column.append(f.column);
        entity.append(f.entity ? py::object(py::int_(*f.entity)) : py::none());
        element.append(f.element ? py::object(py::int_(*f.element)) : py::none());
        kind.append(f.kindTitle);
        severity.append(std::string(hofblick::SeverityWord(f.severity)));
        text.append(f.found.empty() ? f.explanation : f.found + ": " + f.explanation);
    }
    py::dict out;
    out["zeile"] = line;
    out["spalte"] = column;
    out["entitaet"] = entity;
    out["element"] = element;
    out["art"] = kind;
    out["schwere"] = severity;
    out["text"] = text;
    return out;
}

void Write(const std::string& path, const std::string& kind, const std::string& output,
           const std::optional<std::string>& dictionary) {
    const std::optional<hofblick::OutputKind> outputKind = hofblick::OutputKindNamed(kind);
    if (!outputKind) {
        throw hofblick::Error(hofblick::Error::Code::KindUnavailable,
                              "Unbekannte Ausgabe: " + kind);
    }
    py::gil_scoped_release release;
    hofblick::Convert(path, *outputKind, output, OptionsOf(dictionary));
}

}  // namespace

PYBIND11_MODULE(_hofblick, m) {
    m.doc() = "Hofblick: ADIS-Dateien (ISO 11787) lesen, prüfen und als Bericht schreiben";
    static py::exception<hofblick::Error> error(m, "Error", PyExc_RuntimeError);
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const hofblick::Error& e) {
            py::object instance =
                py::reinterpret_borrow<py::object>(error.ptr())(py::str(e.what()));
            instance.attr("code") = static_cast<int>(e.code());
            PyErr_SetObject(error.ptr(), instance.ptr());
        }
    });
    m.attr("__version__") = hofblick::LibraryVersion();
    m.def("read_columns", &ReadColumns, py::arg("path"), py::arg("dictionary") = py::none());
    m.def("read", &Read, py::arg("path"), py::arg("dictionary") = py::none());
    m.def("check_columns", &Check, py::arg("path"), py::arg("dictionary") = py::none());
    m.def("write", &Write, py::arg("path"), py::arg("kind"), py::arg("output"),
          py::arg("dictionary") = py::none());
}
