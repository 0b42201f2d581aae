// Several inputs converted at once through the many-files run, each checked against the single
// conversion of the same file. The first byte chooses the report kind, the second the number of
// worker threads; the rest holds up to eight files separated by the line "%%" (ADIS files, or
// JSON documents for the kind that reads them). Every file ends exactly once; a file converts in
// the run exactly when it converts alone, into the same bytes (a workbook, which records when it
// was written, into a whole zip archive); the folder of the reports holds the reports of the
// converted files and nothing else; the progress never goes back and ends at its total.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch/many_conversions.h"
#include "app/batch/output_name.h"
#include "app/conversion/conversion.h"
#include "base/error.h"
#include "fuzz/report_fuzz.h"
#include "report/report_kinds.h"

namespace hofblick {

namespace fs = std::filesystem;

namespace {

// One element of every type, as in the whole conversion's target.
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
    "000100A  Tier\r\n";

constexpr std::string_view kAded =
    "HOFBLICK-ADED\t1\nE\t1\t8\t0\t\tN\nE\t2\t5\t2\t\tN\n"
    "E\t4\t1\t0\t12\tN\nE\t6\t12\t0\t\tN\nT\t100\n"
    "L\t12\t1\teins\nL\t12\tBlank\tleer\n";

constexpr std::string_view kSeparator = "\n%%\n";
constexpr std::size_t kMostFiles = 8;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(static_cast<bool>(out));
}

// Empties `folder`, keeping the folder.
void Empty(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

class Recorder : public ManyConversionsObserver {
  public:
    explicit Recorder(std::size_t files) : ended(files, 0), failed(files, false) {}

    void Advance(std::uint64_t done, std::uint64_t total) override {
        Check(done >= lastDone && done <= total);
        Check(this->total == 0 || this->total == total);
        lastDone = done;
        this->total = total;
    }
    void FileEnded(std::size_t file, const ConversionError* failure) override {
        Check(file < ended.size());
        ++ended[file];
        if (failure != nullptr) {
            Check(std::string_view(failure->what()).size() > 0);
            failed[file] = true;
        }
    }
    bool StopRequested() override { return false; }

    std::vector<int> ended;
    std::vector<bool> failed;
    std::uint64_t lastDone = 0;
    std::uint64_t total = 0;
};

}  // namespace

}  // namespace hofblick

using namespace hofblick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzFolder folder("many-conversions");
    static const fs::path program = [] {
        const fs::path p = folder.path() / "programm";
        fs::create_directory(p);
        WriteFile(p / "Elemente.dat", kDictionary);
        WriteFile(p / "ADED.dat", kAded);
        return p;
    }();
    const fs::path in = folder.path() / "ein";
    const fs::path many = folder.path() / "viele";
    const fs::path single = folder.path() / "einzeln";
    for (const fs::path& p : {in, many, single}) {
        fs::create_directories(p);
        Empty(p);
    }
    if (size < 2 || size > (1 << 16)) return 0;
    const ReportKindInfo& kind = kReportKinds[data[0] % kReportKinds.size()];
    const unsigned workers = 1 + data[1] % 4;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::vector<FileConversion> files;
    for (std::size_t start = 0; files.size() < kMostFiles;) {
        std::size_t end = rest.find(kSeparator, start);
        if (end == std::string_view::npos || files.size() + 1 == kMostFiles) end = rest.size();
        const std::string name =
            "f" + std::to_string(files.size()) + (InputOf(kind.kind) == InputKind::Json ? ".json" : ".ads");
        const std::string_view bytes = rest.substr(start, end - start);
        WriteFile(in / name, bytes);
        files.push_back({(in / name).string(), (many / DerivedOutputName(name, kind.kind)).string(),
                         bytes.size()});
        if (end == rest.size()) break;
        start = end + kSeparator.size();
    }

    Recorder recorder(files.size());
    const ManyConversionsResult result =
        ConvertManyFiles(program.string() + "/", kind.kind, files, recorder, workers);
    Check(result.converted + result.failed == files.size() && result.stopped == 0);
    std::uint64_t total = 0;
    for (const FileConversion& file : files) total += file.bytes + 1;
    Check(recorder.total == total && recorder.lastDone == total);

    std::vector<std::string> reports;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Check(recorder.ended[i] == 1);
        const fs::path alone = single / fs::path(files[i].outputFileName).filename();
        bool convertedAlone = true;
        try {
            ConvertAdisFile(program.string() + "/", files[i].adisFileName, kind.kind,
                            alone.string());
        } catch (const ConversionError&) {
            convertedAlone = false;
        }
        Check(convertedAlone == !recorder.failed[i]);
        Check(fs::exists(files[i].outputFileName) == convertedAlone);
        if (!convertedAlone) continue;
        reports.push_back(fs::path(files[i].outputFileName).filename().string());
        const std::string fromMany = ReadFile(files[i].outputFileName);
        if (kind.kind == ReportKind::Xlsx) {
            // A whole archive: it begins with a local header and ends with the end of its
            // central directory (no comment).
            Check(fromMany.rfind("PK\x03\x04", 0) == 0 && fromMany.size() >= 22 &&
                  fromMany.compare(fromMany.size() - 22, 4, "PK\x05\x06") == 0);
        } else {
            Check(fromMany == ReadFile(alone));
        }
    }
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(many)) {
        written.push_back(entry.path().filename().string());
    }
    std::sort(reports.begin(), reports.end());
    std::sort(written.begin(), written.end());
    Check(written == reports);
    return 0;
}
