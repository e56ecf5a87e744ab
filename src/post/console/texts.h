// The texts of numbers in the post-processor's messages, and messages made of pieces.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace quintor::post {

// An address letter, or any other single character of a machine's description.
using letter = unsigned char;
inline constexpr letter no_letter = 0;

inline constexpr std::string_view ProductName = "Quintor";

// A break inside a message.
inline constexpr std::string_view LineBreak = "\n\r";

std::string IntText(std::int64_t n);  // "7 "
std::string RealText(double x);       // "1.5 ", "2. "
std::string ShortText(double x);      // "1.50", "2.0"

// Halves go away from zero; what an int cannot hold becomes the nearest int.
int Round(double x);

template <class Piece>
void append_piece(std::string& text, const Piece& piece) {
    if constexpr (std::same_as<Piece, letter> || std::same_as<Piece, char>) {
        if (piece != no_letter) text += static_cast<char>(piece);
    } else if constexpr (std::floating_point<Piece>) {
        text += RealText(piece);
    } else if constexpr (std::convertible_to<Piece, std::string_view>) {
        text += piece;
    } else {
        text += std::to_string(static_cast<std::int64_t>(piece));
    }
}

// The pieces back to back. A real appears as its RealText, a switch as 1 or 0.
std::string joined(const auto&... pieces) {
    std::string text;
    (append_piece(text, pieces), ...);
    return text;
}

}  // namespace quintor::post
