// Reading an ADIS file into the model.
//
// Lines: column 1 kind (D definition, V value, C E Z other), column 2 status (H N S F D), columns
// 3-8 entity number, column 9 on the data. A definition's data are 11-character items: columns 3-8
// element number, 9-10 field length, 11 decimal places. Ten bad lines in a row (unstored value
// lines included) discard everything read: that is how compressed or foreign files are recognised.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "adis/model.h"
#include "adis/value_format.h"

// Reads the file into `file` and `sortInfo` (both emptied first unless `append`). False only when
// the file cannot be opened; true also when the content was rejected and the model is empty.
// With `formatValues` every field passes through FormatElementValue (the dictionary must be
// loaded); otherwise fields are stored as cut. Throws ConversionError on a read error.
bool ReadAdisFile(const std::string& fileName, TADEDFormatOptions options, TADISDatei& file,
                  TADISSortInfo& sortInfo, bool append, bool formatValues, std::int32_t userInfo);

// The reader over bytes in memory, fed in blocks of any size (a line may span blocks).
class TAdisReader {
  public:
    TAdisReader(TADEDFormatOptions options, TADISDatei& file, TADISSortInfo& sortInfo, bool append,
                bool formatValues, std::int32_t userInfo);
    ~TAdisReader();
    TAdisReader(const TAdisReader&) = delete;
    TAdisReader& operator=(const TAdisReader&) = delete;

    // Reads the next bytes; false once reading has stopped (Ctrl-Z, or the model was discarded).
    bool Feed(std::string_view bytes);
    // Ends the input: the last line is handled as if the file ended there.
    void Finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Reads a whole buffer (what ReadAdisFile does with a file's bytes).
void ReadAdisBytes(std::string_view bytes, TADEDFormatOptions options, TADISDatei& file,
                   TADISSortInfo& sortInfo, bool append, bool formatValues, std::int32_t userInfo);
