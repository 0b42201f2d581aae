// The Python module hofblick._hofblick over libhofblick: reads a file into columns per section
// (numbers, nanoseconds, texts with their missing values) without holding the GIL, and leaves the
// pandas tables to hofblick/__init__.py. Only the public API of <hofblick/hofblick.h> is used.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "hofblick/hofblick.h"

namespace py = pybind11;

namespace hofblick::python {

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

// A numpy array of `rows` objects, each None. (numpy.empty is kept for good: a static object
// would be released after the interpreter has ended.)
py::array ObjectArray(std::size_t rows) {
    static const py::object* const empty =
        new py::object(py::module_::import("numpy").attr("empty"));
    return (*empty)(rows, py::arg("dtype") = "object");
}

// Puts the new reference `object` into a slot of an object array, in place of the one there.
void Put(PyObject*& slot, PyObject* object) {
    std::swap(slot, object);
    Py_XDECREF(object);
}

// Texts of one column, kept compactly until they become Python strings: their bytes back to back.
struct Texts {
    std::string bytes;
    std::vector<std::uint64_t> ends;
    std::vector<std::uint8_t> missing;

    void Add(const std::string& text, bool isMissing) {
        bytes.append(text);
        ends.push_back(bytes.size());
        missing.push_back(isMissing ? 1 : 0);
    }

    // A numpy array of objects: the strings, None where missing. Made as an array (not a list
    // that pandas would copy into one) and the buffers freed, so that no second copy of a column
    // waits beside it.
    py::array ToArray() {
        py::array array = ObjectArray(ends.size());
        auto** slots = static_cast<PyObject**>(array.mutable_data());
        std::uint64_t begin = 0;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            if (!missing[i]) {
                Put(slots[i], py::str(bytes.data() + begin, ends[i] - begin).release().ptr());
            }
            begin = ends[i];
        }
        *this = Texts{};
        return array;
    }
};

// The codes of a code column as pandas keeps a categorical: the distinct codes, and per row the
// index of its code among them (-1 where missing). A column of codes thus never becomes one
// string per row.
struct Categories {
    std::vector<std::string> names;
    std::unordered_map<std::string, std::int32_t> index;

    std::int32_t Of(const std::string& code) {
        const auto [it, added] = index.try_emplace(code, static_cast<std::int32_t>(names.size()));
        if (added) names.push_back(code);
        return it->second;
    }

    // Puts the names in order, as pandas orders the categories it finds, and the codes with them.
    void Sort(std::int32_t* codes, std::size_t rows) {
        std::vector<std::int32_t> order(names.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
        std::sort(order.begin(), order.end(),
                  [&](std::int32_t a, std::int32_t b) { return names[a] < names[b]; });
        std::vector<std::int32_t> rank(names.size());
        std::vector<std::string> sorted;
        sorted.reserve(names.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            rank[order[i]] = static_cast<std::int32_t>(i);
            sorted.push_back(std::move(names[order[i]]));
        }
        names = std::move(sorted);
        for (std::size_t row = 0; row < rows; ++row) {
            if (codes[row] >= 0) codes[row] = rank[codes[row]];
        }
    }
};

// A column of one section. The arrays of numbers are made (with the GIL) before the lines are
// read and filled in place while the GIL is released; texts wait in Texts.
struct Column {
    ColumnKind kind = ColumnKind::Text;
    py::array_t<double> numbers;      // Float, and Integer in case a number does not fit
    py::array_t<std::int64_t> whole;  // Integer, Datetime, Timedelta
    py::array_t<bool> missing;        // Integer
    double* numberData = nullptr;
    std::int64_t* wholeData = nullptr;
    bool* missingData = nullptr;
    py::array_t<std::int32_t> codes;  // Code
    std::int32_t* codeData = nullptr;
    Categories categories;  // Code
    Texts texts;            // Text, EarTag (national form)
    Texts digits;           // EarTag: the 15-digit form
    bool wholeFits = true;  // Integer: every number fits 64 bits without places
    std::vector<std::pair<std::string, std::string>> meanings;  // code and meaning, as met
};

ColumnKind KindOf(const hofblick::FieldInfo& field) {
    switch (field.type) {
        case hofblick::FieldType::Date:
            return ColumnKind::Datetime;
        case hofblick::FieldType::Time:
            return ColumnKind::Timedelta;
        case hofblick::FieldType::Number:
            return field.decimals > 0 ? ColumnKind::Float : ColumnKind::Integer;
        case hofblick::FieldType::EarTag:
            return ColumnKind::EarTag;
        case hofblick::FieldType::Code:
            return ColumnKind::Code;
        default:
            return ColumnKind::Text;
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

// Makes the arrays of a column of `rows` rows (with the GIL).
void Prepare(Column& column, std::size_t rows) {
    const auto n = static_cast<py::ssize_t>(rows);
    switch (column.kind) {
        case ColumnKind::Integer:
            column.whole = py::array_t<std::int64_t>(n);
            column.wholeData = column.whole.mutable_data();
            column.missing = py::array_t<bool>(n);
            column.missingData = column.missing.mutable_data();
            [[fallthrough]];
        case ColumnKind::Float:
            column.numbers = py::array_t<double>(n);
            column.numberData = column.numbers.mutable_data();
            break;
        case ColumnKind::Datetime:
        case ColumnKind::Timedelta:
            column.whole = py::array_t<std::int64_t>(n);
            column.wholeData = column.whole.mutable_data();
            break;
        case ColumnKind::Code:
            column.codes = py::array_t<std::int32_t>(n);
            column.codeData = column.codes.mutable_data();
            break;
        default:
            break;
    }
}

// Puts the value of row `row` into its column (without the GIL: no Python object is touched).
void AddValue(Column& column, std::size_t row, const hofblick::Value& value) {
    const bool empty = value.type == hofblick::ValueType::Empty;
    switch (column.kind) {
        case ColumnKind::Integer: {
            std::optional<std::int64_t> whole;
            if (!empty) whole = WholeNumber(value.text);
            if (!empty && !whole) column.wholeFits = false;
            column.wholeData[row] = whole.value_or(0);
            column.missingData[row] = empty;
            [[fallthrough]];
        }
        case ColumnKind::Float:
            column.numberData[row] =
                empty ? std::numeric_limits<double>::quiet_NaN() : value.number;
            break;
        case ColumnKind::Datetime:
            column.wholeData[row] =
                empty ? kNat
                      : DaysFromCivil(value.date.year, value.date.month, value.date.day) * 86400 *
                            kNanosecondsPerSecond;
            break;
        case ColumnKind::Timedelta:
            column.wholeData[row] =
                empty ? kNat
                      : (value.time.hour * 3600LL + value.time.minute * 60LL + value.time.second) *
                            kNanosecondsPerSecond;
            break;
        case ColumnKind::EarTag: {
            const bool tag = value.type == hofblick::ValueType::EarTag;
            column.texts.Add(tag ? value.display : value.text, empty);
            column.digits.Add(tag ? value.text : std::string(), !tag);
            break;
        }
        case ColumnKind::Code:
        case ColumnKind::Text:
            if (column.kind == ColumnKind::Code) {
                if (empty) {
                    column.codeData[row] = -1;
                    break;
                }
                const std::size_t known = column.categories.names.size();
                column.codeData[row] = column.categories.Of(value.text);
                // A code's meaning is the code list's: taken where the code is first met.
                if (value.meaning && column.categories.names.size() > known) {
                    column.meanings.emplace_back(value.text, *value.meaning);
                }
                break;
            }
            column.texts.Add(value.text, empty);
            if (value.meaning && !empty) {
                bool known = false;
                for (const auto& [code, meaning] : column.meanings)
                    known = known || code == value.text;
                if (!known) column.meanings.emplace_back(value.text, *value.meaning);
            }
            break;
    }
}

// The options of a call: the folder of the dictionary and the code page, each or none.
using MaybeText = std::optional<std::string>;
hofblick::OpenOptions OptionsOf(const MaybeText& dictionary, const MaybeText& encoding) {
    hofblick::OpenOptions options;
    if (dictionary) options.dataFolder = *dictionary;
    if (encoding) options.codePage = *encoding;
    return options;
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

// The Python form of one column of `rows` rows, its buffers released as they are handed over.
py::dict ColumnDict(Column& column, std::size_t rows) {
    py::dict c;
    switch (column.kind) {
        case ColumnKind::Float:
            c["kind"] = "float";
            c["values"] = column.numbers;
            break;
        case ColumnKind::Integer:
            c["kind"] = column.wholeFits ? "integer" : "float";
            if (column.wholeFits) {
                c["values"] = column.whole;
            } else {
                c["values"] = column.numbers;
            }
            c["missing"] = column.missing;
            break;
        case ColumnKind::Datetime:
            c["kind"] = "datetime";
            c["values"] = column.whole;
            break;
        case ColumnKind::Timedelta:
            c["kind"] = "timedelta";
            c["values"] = column.whole;
            break;
        case ColumnKind::EarTag:
            c["kind"] = "eartag";
            c["values"] = column.texts.ToArray();
            c["digits"] = column.digits.ToArray();
            break;
        case ColumnKind::Code:
        case ColumnKind::Text: {
            if (column.kind == ColumnKind::Code) {
                c["kind"] = "code";
                column.categories.Sort(column.codeData, rows);
                c["codes"] = column.codes;
                c["categories"] = column.categories.names;
            } else {
                c["kind"] = "text";
                c["values"] = column.texts.ToArray();
            }
            py::dict meanings;
            for (const auto& [code, meaning] : column.meanings) meanings[py::str(code)] = meaning;
            c["meanings"] = meanings;
            break;
        }
    }
    column = Column{};
    return c;
}

// The columns of every section: a list of dicts that __init__.py turns into DataFrames. The file
// is read one section at a time without the GIL, straight into the arrays of its numbers, so that
// beside the tables only one section's texts wait in memory.
py::list ReadColumns(const std::string& path, const MaybeText& dictionary,
                     const MaybeText& encoding) {
    std::optional<hofblick::Document> doc;
    {
        py::gil_scoped_release release;
        doc.emplace(hofblick::Document::Open(path, OptionsOf(dictionary, encoding)));
    }
    // The descriptions outlive the document, which is closed (its input unmapped) as soon as
    // the last section is read.
    const std::vector<hofblick::SectionInfo> sections = doc->Sections();
    py::list result;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const hofblick::SectionInfo& info = sections[s];
        const auto rows = static_cast<std::size_t>(info.valueLines);
        py::array_t<std::uint32_t> lines(static_cast<py::ssize_t>(rows));
        std::uint32_t* lineData = lines.mutable_data();
        std::vector<std::uint8_t> statuses(rows);
        std::vector<Column> columns(info.fields.size());
        for (std::size_t j = 0; j < columns.size(); ++j) {
            columns[j].kind = KindOf(info.fields[j]);
            Prepare(columns[j], rows);
        }
        {
            py::gil_scoped_release release;
            std::size_t row = 0;
            doc->ForEachLine(s, [&](const hofblick::Line& line) {
                if (row == rows) throw std::logic_error("more value lines than the section counts");
                lineData[row] = line.number;
                statuses[row] = static_cast<std::uint8_t>(line.status);
                for (std::size_t j = 0; j < line.values.size(); ++j) {
                    AddValue(columns[j], row, line.values[j]);
                }
                ++row;
            });
            if (s + 1 == sections.size()) doc.reset();
        }
        py::dict out;
        out["entity"] = info.entity;
        out["status"] = std::string(hofblick::StatusWord(info.status));
        out["description"] = info.description;
        out["zeile"] = lines;
        std::vector<py::str> words;
        for (int status = 0; status <= static_cast<int>(hofblick::LineStatus::Deletion); ++status) {
            words.emplace_back(
                std::string(hofblick::StatusWord(static_cast<hofblick::LineStatus>(status))));
        }
        py::array statusWords = ObjectArray(rows);
        auto** slots = static_cast<PyObject**>(statusWords.mutable_data());
        for (std::size_t i = 0; i < rows; ++i) Put(slots[i], words[statuses[i]].inc_ref().ptr());
        out["line_status"] = statusWords;
        py::list fields;
        py::list columnList;
        for (std::size_t j = 0; j < info.fields.size(); ++j) {
            fields.append(FieldDict(info.fields[j]));
            columnList.append(ColumnDict(columns[j], rows));
        }
        out["fields"] = fields;
        out["columns"] = columnList;
        result.append(out);
    }
    return result;
}

py::object PythonValue(const hofblick::Value& value) {
    static const py::module_ datetime = py::module_::import("datetime");
    switch (value.type) {
        case hofblick::ValueType::Empty:
            return py::none();
        case hofblick::ValueType::Number:
            if (value.decimals == 0) {
                if (const auto whole = WholeNumber(value.text)) return py::int_(*whole);
            }
            return py::float_(value.number);
        case hofblick::ValueType::Date:
            return datetime.attr("date")(value.date.year, value.date.month, value.date.day);
        case hofblick::ValueType::Time:
            return datetime.attr("time")(value.time.hour, value.time.minute, value.time.second);
        default:
            return py::str(value.text);
    }
}

// The file as plain Python objects.
py::list Read(const std::string& path, const MaybeText& dictionary, const MaybeText& encoding) {
    std::optional<hofblick::Document> doc;
    {
        py::gil_scoped_release release;
        doc.emplace(hofblick::Document::Open(path, OptionsOf(dictionary, encoding)));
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

py::dict Check(const std::string& path, const MaybeText& dictionary, const MaybeText& encoding) {
    std::vector<hofblick::CheckFinding> findings;
    {
        py::gil_scoped_release release;
        findings = hofblick::Document::Open(path, OptionsOf(dictionary, encoding)).Findings();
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
           const MaybeText& dictionary, const MaybeText& encoding) {
    const std::optional<hofblick::OutputKind> outputKind = hofblick::OutputKindNamed(kind);
    if (!outputKind) {
        throw hofblick::Error(hofblick::Error::Code::KindUnavailable,
                              "Unbekannte Ausgabe: " + kind);
    }
    py::gil_scoped_release release;
    hofblick::Convert(path, *outputKind, output, OptionsOf(dictionary, encoding));
}

}  // namespace

// The module's functions, its error type and its version.
void DefineModule(py::module_& m) {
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
    m.def("read_columns", &ReadColumns, py::arg("path"), py::arg("dictionary") = py::none(),
          py::arg("encoding") = py::none());
    m.def("read", &Read, py::arg("path"), py::arg("dictionary") = py::none(),
          py::arg("encoding") = py::none());
    m.def("check_columns", &Check, py::arg("path"), py::arg("dictionary") = py::none(),
          py::arg("encoding") = py::none());
    m.def("write", &Write, py::arg("path"), py::arg("kind"), py::arg("output"),
          py::arg("dictionary") = py::none(), py::arg("encoding") = py::none());
}

}  // namespace hofblick::python

PYBIND11_MODULE(_hofblick, m) {
    hofblick::python::DefineModule(m);
}
