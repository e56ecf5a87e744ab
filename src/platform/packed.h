// Values to and from the bytes of a binary file: little-endian, without padding.
//
// A struct is stored as its members in order. One that the compiler pads lists them in a static
// function `fields`; any other is stored as it lies in memory. Each format asserts packed_size for
// all its structs, which catches a list that is missing or incomplete.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "platform/text.h"

namespace quintor {

static_assert(std::endian::native == std::endian::little);
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<float>::is_iec559);

template <class T>
concept lists_fields = requires(T& value) {
    std::remove_const_t<T>::fields(value);
};

// Calls `visit` for each stretch of the value that is stored as it lies in memory.
template <class T, class Visit>
constexpr void for_each_field(T& value, Visit visit) {
    if constexpr (lists_fields<T>) {
        std::apply([&](auto&... field) { (for_each_field(field, visit), ...); },
                   std::remove_const_t<T>::fields(value));
    } else {
        static_assert(std::is_trivially_copyable_v<T>);
        visit(value);
    }
}

template <class T>
inline constexpr std::size_t packed_size = [] {
    std::size_t size = 0;
    const T value{};
    for_each_field(value, [&size](const auto& field) { size += sizeof field; });
    return size;
}();

template <class T>
std::array<char, packed_size<T>> pack(const T& value) {
    std::array<char, packed_size<T>> bytes;
    char* to = bytes.data();
    for_each_field(value, [&to](const auto& field) {
        std::memcpy(to, &field, sizeof field);
        to += sizeof field;
    });
    return bytes;
}

// `bytes` holds at least packed_size<T> bytes.
template <class T>
T unpack(const char* bytes) {
    T value{};
    for_each_field(value, [&bytes](auto& field) {
        std::memcpy(&field, bytes, sizeof field);
        bytes += sizeof field;
    });
    return value;
}

template <std::size_t Size>
constexpr std::string_view as_view(const std::array<char, Size>& bytes) {
    return {bytes.data(), Size};
}

// A text field of fixed width. What is put in is cut to leave room for a NUL, and filled with NULs;
// what comes out ends at the first NUL or at the end of the field.
template <std::size_t Width>
struct fixed_text {
    std::array<char, Width> bytes{};

    constexpr fixed_text() = default;
    constexpr fixed_text(std::string_view text) {
        std::ranges::copy(up_to_nul(text).substr(0, Width - 1), bytes.begin());
    }
    constexpr fixed_text(const char* text) : fixed_text(std::string_view(text)) {}
    fixed_text(const std::string& text) : fixed_text(std::string_view(text)) {}

    std::string str() const { return std::string(up_to_nul(as_view(bytes))); }
    constexpr void terminate() { bytes.back() = '\0'; }
    bool operator==(const fixed_text&) const = default;
};

}  // namespace quintor
