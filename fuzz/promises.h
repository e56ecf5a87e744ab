// What every run of every program promises, whatever its input.
#pragma once

#include <string>
#include <string_view>

#include "fuzz/readers.h"

namespace quintor::fuzz {

// No input of a few kilobytes has a right to more.
inline constexpr std::uint64_t largest_output = 32 << 20;

struct finished_run {
    std::string_view input;
    int status;
    std::string_view out;
    std::string_view err;
};

// Judges the run and what it left in the current directory. Empty when all promises were kept.
std::string broken_promise(const reader& row, const finished_run& run);

// Takes what the run wrote out of the current directory.
void remove_outputs(const reader& row);

}  // namespace quintor::fuzz
