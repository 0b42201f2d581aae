// Cutting value lines into field texts.
#include "adis/field_cutter.h"

#include "adis/text_encoding.h"

FieldCutter::FieldCutter(const Section& section, TextEncoding encoding) : encoding_(encoding) {
    const std::size_t count = section.fields.size();
    offsets_.resize(count);
    lengths_.resize(count);
    texts_.resize(count);
    std::size_t offset = 0;
    for (std::size_t j = 0; j < count; ++j) {
        const std::int32_t length = section.fields[j].length;
        offsets_[j] = offset;
        lengths_[j] = length > 0 ? static_cast<std::size_t>(length) : 0;
        offset += lengths_[j];
    }
    if (encoding_ == TextEncoding::Utf8) scratch_.resize(count);
}

const std::vector<std::string_view>& FieldCutter::Cut(std::string_view data) {
    const std::size_t count = lengths_.size();
    if (encoding_ == TextEncoding::Windows1252 || IsAscii(data)) {
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t offset = offsets_[j];
            texts_[j] =
                offset < data.size() ? data.substr(offset, lengths_[j]) : std::string_view();
        }
        return texts_;
    }
    std::size_t pos = 0;
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t begin = pos;
        for (std::size_t n = 0; n < lengths_[j] && pos < data.size(); ++n) {
            pos += Utf8CharacterLength(data, pos);
        }
        texts_[j] = ValidUtf8(data.substr(begin, pos - begin), scratch_[j]);
    }
    return texts_;
}
