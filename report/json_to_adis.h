// The input converter from JSON to ADIS ("/OUTPUT=ADIS"): an ADIS file written from its JSON
// form, the document that /OUTPUT=JSON writes and hofblick-adis.schema.json describes.
//
// Every line is written from its "text" where it has one, as it is, followed by its
// "zeilenende" (CR LF where that is missing). A definition without text is laid out from its
// entity, status and "felder"; a value line without text from its "werte" by the latest
// definition of its entity: numbers right-aligned and zero-filled with the decimal places of the
// definition, dates and times as digits, texts left-aligned and blank-filled, null as blanks.
//
// The document is read as a stream (one line object at a time); the ADIS bytes go to `sink` as
// they are made. Bad input raises ConversionError (JsonNotWritable) with a German message that
// names the line and column of the JSON text and the field (as a JSON pointer).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "adis/conversion_progress.h"

namespace hofblick {

using ByteSink = std::function<void(std::string_view bytes)>;

// Writes the ADIS bytes of the JSON document `json` to `sink`.
void WriteAdisFromJson(std::string_view json, const ByteSink& sink,
                       ConversionProgress* progress = nullptr);

// Reads the JSON file `jsonFileName` and writes the ADIS file `outputFileName` whole or not at
// all. Throws ConversionError: FileNotReadable ("Die JSON-Datei … kann nicht gelesen werden.
// <reason>") when the JSON file cannot be opened, and as InputBytes::Open, WriteAdisFromJson and
// OutputFile.
void WriteAdisFileFromJson(const std::string& jsonFileName, const std::string& outputFileName,
                           ConversionProgress* progress = nullptr);

}  // namespace hofblick
