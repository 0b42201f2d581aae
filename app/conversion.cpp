// The conversion pipeline shared by the batch run and the window.
#include "app/conversion.h"

#include <filesystem>
#include <system_error>

#include "adis/adis_reader.h"
#include "adis/conversion_error.h"
#include "adis/element_dictionary.h"
#include "adis/file_names.h"
#include "report/reports.h"

bool OutputIsAdisFile(const std::string& adisFileName, int outputKind,
                      const std::string& outputFileName) {
    std::error_code ec;
    const bool same =
        std::filesystem::equivalent(adisFileName, ReportFileName(outputKind, outputFileName), ec);
    return !ec && same;
}

bool AdisFileExists(const std::string& adisFileName) {
    return FileExists(adisFileName);
}

bool DictionaryExists(const std::string& programFolder) {
    return FileExists(FindFileIgnoringCase(programFolder, "elemente.dat"));
}

std::string ConvertAdisFile(const std::string& programFolder, const std::string& adisFileName,
                            int outputKind, const std::string& outputFileName) {
    if (!ReadElementDictionary(programFolder)) return std::string(kMsgDictionaryReadError);
    TADISDatei file;
    TADISSortInfo sortInfo;
    if (!ReadAdisFile(adisFileName, foDecodeEarTags, file, sortInfo, false, true, 0)) {
        return std::string(kMsgAdisReadError);
    }
    if (file.empty()) return std::string(kMsgAdisUnreadable);
    sortInfo = TADISSortInfo();  // no writer reads it; free it before the report is built
    const TReportWriter writer = ReportWriterFor(outputKind);
    if (writer == nullptr) {
        throw ConversionError("Die Ausgabeart " + std::to_string(outputKind) + " ist unbekannt.");
    }
    writer(file, adisFileName, outputFileName);
    return {};
}
