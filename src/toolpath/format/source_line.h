// The line of a text that a toolpath is being made from. A number of it that is too large for its
// field in a record, or a statement that a toolpath cannot hold, ends the run with a message that
// names the line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fatal.h"
#include "platform/numbers.h"

namespace quintor {

struct source_line {
    std::string file_name;
    std::uint64_t number = 0;  // from 1

    // The whole part of the value, for a 16-bit field.
    std::int16_t whole(double value) const {
        const auto field = fit<std::int16_t>(value);
        if (!field) refuse_number();
        return *field;
    }

    // Removes the number that the text begins with, which a float must be able to hold.
    double take_real(std::string_view& text) const {
        const auto value = scan_real(text);
        if (!value || !fit<float>(*value)) refuse_number();
        return *value;
    }

    [[noreturn]] void refuse_number() const { refuse("a number is out of range"); }

    [[noreturn]] void refuse(const std::string& reason) const {
        fatal("Error in %s, line %s: %s\n", file_name.c_str(), std::to_string(number).c_str(),
              reason.c_str());
    }
};

}  // namespace quintor
