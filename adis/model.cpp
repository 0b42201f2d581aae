// Storage of the field texts of a value line.
#include "adis/model.h"

#include <cstring>

#include "adis/text_encoding.h"

TWerte::TWerte(std::string_view text, const std::uint32_t* ends, std::size_t count) {
    if (count == 0) return;
    const std::size_t header = sizeof(std::uint32_t) * (count + 1);
    block_ = std::make_unique_for_overwrite<char[]>(header + text.size());
    const auto n = static_cast<std::uint32_t>(count) | (::IsAscii(text) ? kAsciiFlag : 0);
    std::memcpy(block_.get(), &n, sizeof n);
    std::memcpy(block_.get() + sizeof n, ends, sizeof(std::uint32_t) * count);
    if (!text.empty()) std::memcpy(block_.get() + header, text.data(), text.size());
}

TWerte::TWerte(std::initializer_list<std::string_view> texts) {
    TWerteBuilder builder;
    for (std::string_view t : texts) builder.Add(t);
    *this = builder.Build();
}

TWerte::TWerte(const TWerte& other) {
    const std::size_t n = other.size();
    if (n == 0) return;
    const std::size_t bytes =
        sizeof(std::uint32_t) * (n + 1) + Load(other.block_.get() + sizeof(std::uint32_t) * n);
    block_ = std::make_unique_for_overwrite<char[]>(bytes);
    std::memcpy(block_.get(), other.block_.get(), bytes);
}

TWerte& TWerte::operator=(const TWerte& other) {
    if (this != &other) *this = TWerte(other);
    return *this;
}

bool operator==(const TWerte& a, const TWerte& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}
