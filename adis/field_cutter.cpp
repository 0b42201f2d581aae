// Cutting value lines into field texts.
#include "adis/field_cutter.h"

#include "base/text_encoding.h"

namespace hofblick {

// Turns the field lengths of a section into running start offsets and cuts value lines with them.
// Start must come before Text: it settles whether one byte is one character, so that the shared
// offsets serve directly, or whether it has to walk the UTF-8 characters once to fill bounds_. A
// length below zero counts as 0.
FieldLayout::FieldLayout(const Section& section) {
    const std::size_t count = section.fields.size();
    offsets_.resize(count);
    lengths_.resize(count);
    std::uint32_t offset = 0;
    for (std::size_t j = 0; j < count; ++j) {
        const std::int32_t length = section.fields[j].length;
        offsets_[j] = offset;
        lengths_[j] = static_cast<std::uint16_t>(length > 0 ? length : 0);
        offset += lengths_[j];
    }
}

FieldCutter::FieldCutter(std::shared_ptr<const FieldLayout> layout) : layout_(std::move(layout)) {}

FieldCutter::FieldCutter(const Section& section)
    : FieldCutter(std::make_shared<FieldLayout>(section)) {}

void FieldCutter::Start(std::string_view data, TextEncoding encoding) {
    data_ = data;
    encoding_ = encoding;
    bytes_ = IsSingleByte(encoding_) || IsAscii(data);
    if (bytes_) return;
    // Characters of several bytes: find where each field starts, once per line.
    const std::size_t count = layout_->size();
    bounds_.resize(count + 1);
    std::size_t pos = 0;
    for (std::size_t j = 0; j < count; ++j) {
        bounds_[j] = pos;
        for (std::size_t n = 0; n < layout_->Length(j) && pos < data.size(); ++n) {
            pos += Utf8CharacterLength(data, pos);
        }
    }
    // The extra entry closes the last field, so Text can read bounds_[j + 1] for the last j too.
    bounds_[count] = pos;
}

std::string_view FieldCutter::Text(std::size_t j) {
    if (bytes_) {
        const std::size_t offset = layout_->Offset(j);
        // substr throws for a start beyond the end. Lengths 3 and 2 on "abcd" give "abc" and "d".
        return offset < data_.size() ? data_.substr(offset, layout_->Length(j))
                                     : std::string_view();
    }
    return ValidUtf8(data_.substr(bounds_[j], bounds_[j + 1] - bounds_[j]), scratch_);
}

}  // namespace hofblick
