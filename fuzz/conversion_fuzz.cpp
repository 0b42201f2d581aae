// Arbitrary bytes as an ADIS file through a whole conversion: the reader, then the writer of every
// report kind, each into a file of a temporary folder. A writer either writes its report or
// refuses it with its German message (such as the Excel report's limits); either way the folder
// holds exactly the report, or nothing, afterwards. A text or HTML report ends every line with
// CR LF; the records of an .xls file fill it and end with EOF. The JSON form of the file gives
// back the very bytes of the file through the ADIS writer. The file is read in each code page
// that /ZEICHENSATZ= offers, or detected, by its size.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "adis/element_dictionary.h"
#include "base/error.h"
#include "base/text_encoding.h"
#include "fuzz/guarded_buffer.h"
#include "fuzz/report_fuzz.h"
#include "report/json_to_adis.h"
#include "report/reports.h"

namespace hofblick {

namespace fs = std::filesystem;

namespace {

// One element of every type at the numbers 1 to 8 (0 is text), and descriptions that need
// escaping or encoding.
constexpr std::string_view kDictionary =
    "000000A  Text <b>&amp; \"Zitat\"\r\n"
    "000001D  Datum\r\n"
    "000002N  Zahl mit Komma\r\n"
    "000003Z  Uhrzeit\r\n"
    "000004C12Code\r\n"
    "000005H  Kopf\r\n"
    "000006S  Stier\r\n"
    "000007B  Betrieb\r\n"
    "000008M  Ohrmarke\r\n"
    "000009A  Gr\xF6\xDF"
    "e in \x80\x81\r\n"
    "000100A  Tier\r\n";

const ElementDictionary& Dictionary() {
    static const ElementDictionary dictionary = [] {
        ElementDictionary d;
        ParseElementDictionary(kDictionary, "Elemente.dat", d);
        return d;
    }();
    return dictionary;
}

// ADED facts for the reports that check values or explain codes.
const AdedFacts& Aded() {
    static const AdedFacts facts = [] {
        AdedFacts f;
        ParseAdedFacts(
            "HOFBLICK-ADED\t1\nE\t1\t8\t0\t\tN\nE\t2\t5\t2\t\tN\n"
            "E\t4\t1\t0\t12\tN\nE\t6\t12\t0\t\tN\nT\t100\n"
            "L\t12\t1\teins\nL\t12\tBlank\tleer\n",
            "ADED.dat", f);
        return f;
    }();
    return facts;
}

// What /ZEICHENSATZ= offers: AUTOMATISCH (none chosen) and each code page.
const std::optional<TextEncoding> kCodePageChoices[] = {
    std::nullopt, TextEncoding::Windows1252, TextEncoding::Iso885915, TextEncoding::Windows1250,
    TextEncoding::Utf8};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void CheckLines(std::string_view report) {
    Check(report.size() >= 2 && report.substr(report.size() - 2) == "\r\n");
    for (std::size_t at = report.find('\n'); at != std::string_view::npos;
         at = report.find('\n', at + 1)) {
        Check(at > 0 && report[at - 1] == '\r');
    }
}

void CheckRecords(std::string_view workbook) {
    const auto word = [&workbook](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(workbook[at]) |
                                     static_cast<unsigned char>(workbook[at + 1]) << 8);
    };
    std::size_t at = 0;
    unsigned id = 0;
    while (at + 4 <= workbook.size()) {
        id = word(at);
        at += 4 + word(at + 2);
    }
    Check(at == workbook.size() && id == 0x000A);
}

}  // namespace

}  // namespace hofblick

using namespace hofblick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static GuardedBuffer buffer(1 << 16);
    static const FuzzFolder folder("conversion");
    if (size > buffer.capacity()) return 0;
    const std::string_view bytes =
        buffer.Place(std::string_view(reinterpret_cast<const char*>(data), size));
    // The code page as /ZEICHENSATZ= chooses it, or detected, by the file's size: every choice
    // meets every kind of byte (base-36 lengths, UTF-8 lines among Windows-1252 ones).
    const std::optional<TextEncoding> codePage =
        kCodePageChoices[size % std::size(kCodePageChoices)];
    const AdisFile file =
        ReadAdis(InputBytes::Borrowed(bytes), nullptr, nullptr, ValueLines::Keep, codePage);
    const ReportInput input{file,    Dictionary(), "eingabe <&>.ads", FormatOptions{},
                            nullptr, &Aded(),      codePage};
    const std::string output = (folder.path() / "bericht.out").string();
    for (const ReportKindInfo& row : kReportKinds) {
        // That kind is made from a JSON document, not from this file (below: from the JSON report).
        if (row.consumes == Input::Json) continue;
        const ReportWriter writer = ReportWriterFor(row.kind);
        Check(writer != nullptr);
        if (!WrittenOrRefused(folder, [&] { writer(input, output); })) continue;
        const fs::path report = ReportFileName(row.kind, output);
        const std::string bytesWritten = ReadFile(report);
        Check(!bytesWritten.empty());
        if (row.kind == ReportKind::Xls) {
            CheckRecords(bytesWritten);
        } else if (row.kind == ReportKind::Text || row.kind == ReportKind::DetailedHtml ||
                   row.kind == ReportKind::CompactHtml) {
            CheckLines(bytesWritten);
        } else if (row.kind == ReportKind::Json) {
            std::string adis;
            WriteAdisFromJson(bytesWritten, [&adis](std::string_view b) { adis.append(b); });
            Check(adis == bytes);
        }
        fs::remove(report);
    }
    return 0;
}
