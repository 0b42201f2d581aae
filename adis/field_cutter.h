// Cutting a value line into the texts of its fields: the one place of that rule.
//
// The fields stand back to back from column 9, each as many characters long as its definition
// says. A line that ends early gives shorter or empty texts for its last fields; characters after
// the last field belong to no field. Every value line thus has exactly one text per field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "adis/model.h"

class FieldCutter {
  public:
    FieldCutter(const Section& section, TextEncoding encoding);

    // Cuts the data of a value line (column 9 on) into one text per field of the section. The
    // texts are in the file's encoding; in a UTF-8 file a malformed byte reads as U+FFFD. They
    // stay valid until the next call.
    const std::vector<std::string_view>& Cut(std::string_view data);

    std::size_t size() const { return lengths_.size(); }

  private:
    TextEncoding encoding_;
    std::vector<std::size_t> offsets_;  // where each field starts when a character is a byte
    std::vector<std::size_t> lengths_;  // each field's length in characters
    std::vector<std::string_view> texts_;
    std::vector<std::string> scratch_;  // repaired copies of malformed UTF-8
};
