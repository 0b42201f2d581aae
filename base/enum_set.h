// A set of the values of a scoped enumeration whose values are 0 to 31: bit n stands for the
// value n.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace hofblick {

template <typename Enum>
class EnumSet {
  public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<Enum> values) {
        for (Enum value : values) Include(value);
    }
    constexpr void Include(Enum value) { bits_ |= Bit(value); }
    constexpr void Exclude(Enum value) { bits_ &= ~Bit(value); }
    constexpr bool Contains(Enum value) const { return (bits_ & Bit(value)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr std::uint32_t Bits() const { return bits_; }
    friend constexpr bool operator==(EnumSet, EnumSet) = default;

  private:
    static constexpr std::uint32_t Bit(Enum value) {
        return std::uint32_t{1} << static_cast<std::uint32_t>(value);
    }
    std::uint32_t bits_ = 0;
};

}  // namespace hofblick
