// The floor of the .xlsx report: libxlsxwriter alone, in its constant-memory mode with ZIP64,
// writing sheets of rows of the given kinds of cells, with nothing read or formatted around it.
// What the report takes beyond this time is the program's own.
//
//   xlsx_floor <output.xlsx> <rows>:<kinds> [<rows>:<kinds> ...]
//   xlsx_floor <output.xlsx> --like <ADIS file> <program folder>
//
// With --like, the sheets are those that the workbook of the ADIS file has: per section its
// value lines as rows, a line number and the status, then per field a cell of its element's kind
// (dates, times, numbers with their decimals, texts of the field's length) and a text for the
// meaning of a code where the ADED knows its list. The file is read with the program's own reader,
// which takes a fraction of a second; nothing is formatted.
//
// One argument per sheet: that many rows below two rows of bold headings, each row with one
// cell per kind, from left to right:
//   n    a whole number (such as a line number)
//   fK   a number shown with K decimals (0 to 9)
//   d    a date, shown as DD.MM.YYYY
//   t    a time, shown as hh:mm:ss
//   sK   a text of K characters
//   -    an empty cell
// Cells vary from row to row (a fixed pseudo-random sequence), as real values do. Prints the
// rows and cells written and the seconds taken.
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "adis/element_dictionary.h"
#include "base/error.h"
#include "bench/bench_random.h"

namespace hofblick {

namespace {

struct Kind {
    char letter;
    int size;  // decimals of f, characters of s
};

struct Sheet {
    long rows = 0;
    std::vector<Kind> kinds;
};

bool ParseSheet(const std::string& argument, Sheet& sheet) {
    const std::size_t colon = argument.find(':');
    if (colon == std::string::npos) return false;
    sheet.rows = std::atol(argument.substr(0, colon).c_str());
    for (std::size_t i = colon + 1; i < argument.size(); ++i) {
        Kind kind{argument[i], 0};
        if (kind.letter == 'f' || kind.letter == 's') {
            std::size_t end = i + 1;
            while (end < argument.size() && argument[end] >= '0' && argument[end] <= '9') ++end;
            if (end == i + 1) return false;
            kind.size = std::atoi(argument.substr(i + 1, end - i - 1).c_str());
            if (kind.letter == 'f' && kind.size > 9) return false;
            i = end - 1;
        } else if (kind.letter != 'n' && kind.letter != 'd' && kind.letter != 't' &&
                   kind.letter != '-') {
            return false;
        }
        sheet.kinds.push_back(kind);
    }
    return sheet.rows >= 0 && sheet.rows <= 1048574 && !sheet.kinds.empty() &&
           sheet.kinds.size() <= 16384;
}

// The sheets of the workbook of an ADIS file (see the head of this file); throws ConversionError
// when the file or the data files of `folder` cannot be read.
std::vector<Sheet> SheetsLike(const std::string& adisFile, const std::string& folder) {
    const ElementDictionary dictionary = ReadElementDictionary(folder);
    const AdedFacts aded = ReadAdedFacts(folder);
    const AdisFile file = ReadAdisFile(adisFile);
    std::vector<Sheet> sheets;
    constexpr long kRowsPerSheet = 1048574;
    for (const Section& section : file.sections) {
        Sheet sheet;
        sheet.kinds = {{'n', 0}, {'s', 6}};
        for (const FieldDefinition& field : section.fields) {
            const int length = field.length > 0 ? field.length : 1;
            switch (dictionary.TypeOf(field.element)) {
                case ElementType::Date:
                    sheet.kinds.push_back({'d', 0});
                    break;
                case ElementType::Time:
                    sheet.kinds.push_back({'t', 0});
                    break;
                case ElementType::Number:
                    sheet.kinds.push_back({'f', field.decimals});
                    break;
                case ElementType::EarTag:
                    sheet.kinds.push_back({'s', 15});
                    break;
                default:
                    sheet.kinds.push_back({'s', length});
                    break;
            }
            const AdedElement* facts = aded.Element(field.element);
            if (facts != nullptr && aded.HasCodeList(facts->codeList)) {
                sheet.kinds.push_back({'s', 12});
            }
        }
        long rows = static_cast<long>(section.valueLines);
        do {
            sheet.rows = std::min(rows, kRowsPerSheet);
            sheets.push_back(sheet);
            rows -= sheet.rows;
        } while (rows > 0);
    }
    return sheets;
}

bool Ok(lxw_error error) {
    if (error == LXW_NO_ERROR) return true;
    std::fprintf(stderr, "libxlsxwriter: %s\n", lxw_strerror(error));
    return false;
}

}  // namespace

}  // namespace hofblick

using namespace hofblick;

int main(int argc, char** argv) {
    std::vector<Sheet> sheets;
    if (argc == 5 && std::string(argv[2]) == "--like") {
        try {
            sheets = SheetsLike(argv[3], argv[4]);
        } catch (const ConversionError& e) {
            std::fprintf(stderr, "cannot read %s with the files of %s: %s\n", argv[3], argv[4],
                         e.what());
            return 2;
        }
        argc = 2;
    }
    for (int i = 2; i < argc; ++i) {
        Sheet sheet;
        if (!ParseSheet(argv[i], sheet)) {
            std::fprintf(stderr, "not a sheet: %s\n", argv[i]);
            return 2;
        }
        sheets.push_back(sheet);
    }
    if (sheets.empty()) {
        std::fprintf(stderr, "usage: xlsx_floor <output.xlsx> <rows>:<kinds> ...\n");
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(argv[1], &options);
    if (book == nullptr) return 1;
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "DD.MM.YYYY");
    lxw_format* time = workbook_add_format(book);
    format_set_num_format(time, "hh:mm:ss");
    std::vector<lxw_format*> decimals;
    for (int d = 0; d <= 9; ++d) {
        decimals.push_back(workbook_add_format(book));
        const std::string places =
            d == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(d), '0');
        format_set_num_format(decimals.back(), places.c_str());
    }

    Random random(1);
    std::uint64_t cells = 0;
    std::uint64_t rows = 0;
    std::string text;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const Sheet& sheet = sheets[s];
        lxw_worksheet* ws =
            workbook_add_worksheet(book, ("Blatt " + std::to_string(s + 1)).c_str());
        if (ws == nullptr) return 1;
        for (lxw_row_t r = 0; r < 2; ++r) {
            for (std::size_t c = 0; c < sheet.kinds.size(); ++c) {
                if (!Ok(worksheet_write_string(ws, r, static_cast<lxw_col_t>(c), "Spalte", bold))) {
                    return 1;
                }
            }
        }
        for (long r = 0; r < sheet.rows; ++r) {
            const auto row = static_cast<lxw_row_t>(r + 2);
            for (std::size_t c = 0; c < sheet.kinds.size(); ++c) {
                const Kind& kind = sheet.kinds[c];
                const auto column = static_cast<lxw_col_t>(c);
                std::uint64_t x = random.Next();
                lxw_error error = LXW_NO_ERROR;
                switch (kind.letter) {
                    case 'n':
                        error = worksheet_write_number(ws, row, column,
                                                       static_cast<double>(x % 1000000), nullptr);
                        break;
                    case 'f': {
                        double scale = 1;
                        for (int d = 0; d < kind.size; ++d) scale *= 10;
                        error = worksheet_write_number(
                            ws, row, column, static_cast<double>(x % 100000) / scale,
                            decimals[static_cast<std::size_t>(kind.size)]);
                        break;
                    }
                    case 'd':
                        error = worksheet_write_number(ws, row, column,
                                                       42000 + static_cast<double>(x % 4000), date);
                        break;
                    case 't':
                        error = worksheet_write_number(
                            ws, row, column, static_cast<double>(x % 86400) / 86400.0, time);
                        break;
                    case 's':
                        text.clear();
                        for (int k = 0; k < kind.size; ++k, x /= 10) {
                            text.push_back(static_cast<char>('0' + x % 10));
                        }
                        error = worksheet_write_string(ws, row, column, text.c_str(), nullptr);
                        break;
                    default:
                        continue;
                }
                if (!Ok(error)) return 1;
                ++cells;
            }
            ++rows;
        }
        worksheet_freeze_panes(ws, 2, 0);
        worksheet_autofilter(ws, 1, 0, static_cast<lxw_row_t>(sheet.rows + 1),
                             static_cast<lxw_col_t>(sheet.kinds.size() - 1));
    }
    if (!Ok(workbook_close(book))) return 1;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu rows, %llu cells, %.2f s\n", static_cast<unsigned long long>(rows),
                static_cast<unsigned long long>(cells), seconds);
    return 0;
}
