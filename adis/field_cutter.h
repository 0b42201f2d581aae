// Cutting a value line into the texts of its fields: the one place of that rule.
//
// The fields stand back to back from column 9, each as many characters long as its definition
// says. A line that ends early gives shorter or empty texts for its last fields; characters after
// the last field belong to no field. Every value line thus has exactly one text per field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "adis/model.h"

namespace hofblick {

// Where each field of a section starts and how long it is, counted in characters. Built once per
// section and shared by its cutters.
class FieldLayout {
  public:
    explicit FieldLayout(const Section& section);

    std::size_t size() const { return lengths_.size(); }
    std::size_t Offset(std::size_t j) const { return offsets_[j]; }
    std::size_t Length(std::size_t j) const { return lengths_[j]; }

  private:
    std::vector<std::uint32_t> offsets_;  // at most 1295 characters times the fields of a line
    std::vector<std::uint16_t> lengths_;  // two characters of a definition item: up to 1295
};

class FieldCutter {
  public:
    explicit FieldCutter(std::shared_ptr<const FieldLayout> layout);
    explicit FieldCutter(const Section& section);

    // Begins a value line: its data from column 9 on, in the line's code page (a file that mixes
    // code pages has lines of both).
    void Start(std::string_view data, TextEncoding encoding);
    void Start(const ValueLine& line) { Start(line.data, line.encoding); }

    // The text of field j of the line, in the line's encoding; in a UTF-8 line a malformed byte
    // reads as U+FFFD. Valid until the next call of Text or Start.
    std::string_view Text(std::size_t j);

    // The code page of the line begun last, in which its field texts are.
    TextEncoding Encoding() const { return encoding_; }

    std::size_t size() const { return layout_->size(); }

  private:
    std::shared_ptr<const FieldLayout> layout_;
    TextEncoding encoding_ = TextEncoding::Windows1252;
    std::string_view data_;
    bool bytes_ = true;                // one byte is one character in this line
    std::vector<std::size_t> bounds_;  // where each field of a wider line starts and ends
    std::string scratch_;              // a repaired copy of malformed UTF-8
};

}  // namespace hofblick
