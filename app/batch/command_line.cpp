// The one table of command-line switches.
#include "app/batch/command_line.h"

#include <array>
#include <optional>

#include "platform/file_names.h"
#include "base/error.h"

namespace hofblick {

namespace {

// `text` is compared with an upper-cased argument, so it has to be written in capitals; a
// lower-case letter in it would keep the switch from ever matching.
struct SwitchPattern {
    SwitchKind kind;
    std::string_view text;
    bool wholeArgument;  // otherwise the switch is the argument's beginning
};

// The switches besides the report kinds, in the order in which they are tried after "/ONLYPATH"
// and the report kinds.
constexpr std::array<SwitchPattern, 7> kValueSwitches = {{
    {SwitchKind::InitPath, "/INITPATH=", false},
    {SwitchKind::OutPath, "/OUTPATH=", false},
    {SwitchKind::InFile, "/INFILE=", false},
    {SwitchKind::OutFile, "/OUTFILE=", false},
    {SwitchKind::Batch, "/BATCH", false},
    {SwitchKind::Dictionary, "/ADED=", false},
    {SwitchKind::CodePage, "/ZEICHENSATZ=", false},
}};
// Kept out of kValueSwitches because Recognise tries this one before the report kinds and kView
// after everything else, and neither carries a value.
constexpr SwitchPattern kOnlyPath = {SwitchKind::OnlyPath, "/ONLYPATH", true};
constexpr SwitchPattern kView = {SwitchKind::View, "/ANSICHT", true};

// Evaluated at compile time over the whole table. Since a bare "/OUTPUT=" is refused as a kind's
// switch, Recognise reports that argument as UnknownOutput with an empty value. Letter case is not
// checked here, yet a row needs capitals to be found.
constexpr bool EveryKindHasAnOutputSwitch() {
    for (const ReportKindInfo& row : kReportKinds) {
        if (!row.outputSwitch.starts_with(kOutputSwitchPrefix) ||
            row.outputSwitch.size() == kOutputSwitchPrefix.size()) {
            return false;
        }
    }
    return true;
}
static_assert(EveryKindHasAnOutputSwitch(),
              "a report kind's switch is /OUTPUT= followed by its name");

// Empty text gives false, so a plain "/BATCH" stays a switch.
bool HoldsPathDelimiter(std::string_view text) {
    for (char c : text) {
        if (IsPathDelimiter(c)) return true;
    }
    return false;
}

// `upper` must already have gone through UpperCased. A prefix pattern also accepts the bare
// switch: "/INFILE=" matches and yields an empty value.
bool Matches(const std::string& upper, const SwitchPattern& pattern) {
    return pattern.wholeArgument ? upper == pattern.text : upper.starts_with(pattern.text);
}

std::optional<CommandLineSwitch> Recognise(const std::string& argument) {
    const std::string upper = UpperCased(argument);
    if (Matches(upper, kOnlyPath)) return CommandLineSwitch{SwitchKind::OnlyPath, {}};
    // The exact kinds must be tried before the prefix test below, which would otherwise claim each
    // of them as UnknownOutput.
    for (const ReportKindInfo& row : kReportKinds) {
        if (upper == row.outputSwitch) return CommandLineSwitch{SwitchKind::Output, {}, row.kind};
    }
    if (upper.starts_with(kOutputSwitchPrefix)) {
        return CommandLineSwitch{SwitchKind::UnknownOutput,
                                 argument.substr(kOutputSwitchPrefix.size())};
    }
    for (const SwitchPattern& pattern : kValueSwitches) {
        if (!Matches(upper, pattern)) continue;
        // The pattern's length is a valid offset into the argument as typed because UpperCased
        // keeps the length: "/infile=Herde.ads" loses its first 8 characters and leaves
        // "Herde.ads", case intact.
        std::string value = argument.substr(pattern.text.size());
        // "/BATCH" takes no value: "/batchdaten/herde.ads" is a file in the folder /batchdaten.
        if (pattern.kind == SwitchKind::Batch && HoldsPathDelimiter(value)) return std::nullopt;
        return CommandLineSwitch{pattern.kind, std::move(value)};
    }
    if (Matches(upper, kView)) return CommandLineSwitch{SwitchKind::View, {}};
    return std::nullopt;
}

}  // namespace

// Repeated switches all stay in the result; which one counts is left to the caller.
std::vector<CommandLineSwitch> ScanSwitches(const std::vector<std::string>& arguments) {
    std::vector<CommandLineSwitch> switches;
    for (const std::string& argument : arguments) {
        if (auto recognised = Recognise(argument)) switches.push_back(std::move(*recognised));
    }
    return switches;
}

// Calls Recognise itself because it needs the arguments that ScanSwitches drops. The file is noted
// before it is known whether "/ANSICHT" occurs, so "herde.ads /ANSICHT" and "/ANSICHT herde.ads"
// give the same result.
std::optional<std::string> ViewerFileOf(const std::vector<std::string>& arguments) {
    bool view = false;
    std::optional<std::string> file;
    for (const std::string& argument : arguments) {
        const std::optional<CommandLineSwitch> recognised = Recognise(argument);
        if (recognised && recognised->kind == SwitchKind::View) {
            view = true;
        } else if (!recognised || recognised->kind == SwitchKind::Batch) {
            // The viewer runs no batch: an argument that looks like "/BATCH" is a file's name.
            if (!file) file = argument;
        }
    }
    if (!view) return std::nullopt;
    // An empty string still counts as a request for the viewer: RunBatchConversion tests only
    // whether a value is present.
    return file.value_or(std::string());
}

// A later "/ADED=" without a value replaces an earlier name with an empty string, which differs
// from the nothing returned when the switch is absent.
std::optional<std::string> DictionaryFileOf(const std::vector<std::string>& arguments) {
    std::optional<std::string> file;
    for (const CommandLineSwitch& s : ScanSwitches(arguments)) {
        if (s.kind == SwitchKind::Dictionary) file = s.value;
    }
    return file;
}

std::optional<ProgramQuestion> QuestionOf(const std::vector<std::string>& arguments) {
    // The count is tested first, so front() is not reached on an empty list.
    if (arguments.size() != 1 || FileExists(arguments.front())) return std::nullopt;
    const std::string& word = arguments.front();
    // These words are compared as typed, unlike the switches: "--HELP" is no question.
    if (word == "--help" || word == "-h" || word == "/?") return ProgramQuestion::Usage;
    if (word == "--version") return ProgramQuestion::Version;
    return std::nullopt;
}

// Nothing means detection and not an error, so a wrong name has to throw; RunBatchConversion turns
// that into a printed line and exit code 1.
std::optional<TextEncoding> CodePageOfSwitch(std::string_view value) {
    if (UpperCased(value) == kDetectedCodePage) return std::nullopt;
    if (const std::optional<TextEncoding> codePage = CodePageOfName(value)) return codePage;
    throw ConversionError(ErrorCode::UnknownCodePage,
                          "Unbekannter Zeichensatz »" + std::string(value) +
                              "«.\rErlaubt sind /ZEICHENSATZ=WINDOWS-1252, ISO-8859-15, "
                              "WINDOWS-1250, UTF-8 und AUTOMATISCH.");
}

std::string UpperCased(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        // Only the bytes 'a' to 'z' change, 'a' (97) becoming 'A' (65), whatever the locale. Other
        // bytes, such as those of an umlaut, pass through one for one, which Recognise relies on
        // when it cuts values by position.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return upper;
}

}  // namespace hofblick
