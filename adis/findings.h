// The kinds of finding that the check of an ADIS file lists, with their severity and the German
// heading of each kind in the check report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hofblick {

enum class Severity : std::uint8_t {
    Error,    // "Fehler": a value or line is lost or unreadable
    Warning,  // "Warnung": it does not fit its definition or the data dictionary
    Note,     // "Hinweis"
};

enum class FindingKind : std::uint8_t {
    UnknownKind,
    UnknownStatus,
    ControlCharacter,
    Overlong,
    NoDefinition,
    EntityNotNumber,
    ItemNotNumber,
    CharactersAfterFields,
    LineShorterThanDefinition,
    InvalidDate,
    InvalidTime,
    InvalidNumber,
    InvalidEarTag,
    InvalidBullNumber,
    UnknownCode,
    UnknownElement,
    UnknownEntity,
    LengthDiffers,
    DecimalsDiffer,
    NoHeader,
    NoEndLine,
    DefinitionChanged,
    Base36Length,
    OtherHeaderEntity,
    OtherIsoLine,
    GluedLines,
    DecimalSignInNumber,
    NoValues,
    BlanksForZeros,
    OtherCodePage,
};
inline constexpr std::size_t kFindingKinds = 30;

struct FindingKindInfo {
    FindingKind kind;
    Severity severity;
    std::string_view title;  // German, as the report's heading of the kind
};

// The kinds in the order in which the report lists them; a static_assert keeps it in step with
// the enumeration. The report's anchors are the kinds' numbers, so new kinds are added at the end.
inline constexpr std::array<FindingKindInfo, kFindingKinds> kFindingKindInfo = {{
    {FindingKind::UnknownKind, Severity::Error, "Unbekannte Zeilenart"},
    {FindingKind::UnknownStatus, Severity::Error, "Unbekannter Status"},
    {FindingKind::ControlCharacter, Severity::Error, "Steuerzeichen in der Zeile"},
    {FindingKind::Overlong, Severity::Error, "Überlange Zeile"},
    {FindingKind::NoDefinition, Severity::Error, "Werte ohne Definition"},
    {FindingKind::EntityNotNumber, Severity::Error, "Entitätsnummer ist keine Zahl"},
    {FindingKind::ItemNotNumber, Severity::Error, "Definition ist keine Zahl"},
    {FindingKind::CharactersAfterFields, Severity::Error, "Zeichen nach dem letzten Feld"},
    {FindingKind::LineShorterThanDefinition, Severity::Warning, "Zeile kürzer als ihre Definition"},
    {FindingKind::InvalidDate, Severity::Warning, "Ungültiges Datum"},
    {FindingKind::InvalidTime, Severity::Warning, "Ungültige Uhrzeit"},
    {FindingKind::InvalidNumber, Severity::Warning, "Zahl mit anderen Zeichen"},
    {FindingKind::InvalidEarTag, Severity::Warning, "Ungültige Ohrmarke"},
    {FindingKind::InvalidBullNumber, Severity::Warning, "Stiernummer ist keine Zahl"},
    {FindingKind::UnknownCode, Severity::Warning, "Code nicht in der Codeliste"},
    {FindingKind::UnknownElement, Severity::Warning, "Unbekanntes Element"},
    {FindingKind::UnknownEntity, Severity::Warning, "Unbekannte Entität"},
    {FindingKind::LengthDiffers, Severity::Warning, "Feldlänge weicht vom ADED ab"},
    {FindingKind::DecimalsDiffer, Severity::Warning, "Nachkommastellen weichen vom ADED ab"},
    {FindingKind::NoHeader, Severity::Warning, "Kein Kopfsatz"},
    {FindingKind::NoEndLine, Severity::Warning, "Keine Endezeile"},
    {FindingKind::DefinitionChanged, Severity::Note, "Entität neu definiert"},
    {FindingKind::Base36Length, Severity::Note, "Feldlänge zur Basis 36"},
    {FindingKind::OtherHeaderEntity, Severity::Note, "Kopfsatz einer anderen Entität"},
    {FindingKind::OtherIsoLine, Severity::Note, "Zeile einer anderen Art nach ISO 11787"},
    {FindingKind::GluedLines, Severity::Error, "Zeile ohne Zeilenende angehängt"},
    {FindingKind::DecimalSignInNumber, Severity::Warning, "Zahl mit Dezimalzeichen"},
    {FindingKind::NoValues, Severity::Warning, "Wertezeile ohne Werte"},
    {FindingKind::BlanksForZeros, Severity::Note, "Zahl mit Leerzeichen statt Nullen"},
    {FindingKind::OtherCodePage, Severity::Warning, "Zeile in einem anderen Zeichensatz"},
}};

const FindingKindInfo& InfoOf(FindingKind kind);

// The German word of a severity.
std::string_view SeverityName(Severity severity);

}  // namespace hofblick
