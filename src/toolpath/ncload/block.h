// One line of an NC program, and the numbers of its words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolpath/format/source_line.h"

namespace quintor {

// A number that is too large for its field ends the run.
class nc_block {
public:
    explicit nc_block(std::string file_name) : line_{std::move(file_name)} {}

    // Becomes the next line of the file.
    void assign(std::string_view line);

    // Without its blanks.
    std::string_view text() const { return text_; }
    bool contains(std::string_view part) const { return text_.find(part) != std::string::npos; }

    // The number behind the first such letter, 0 when there is none; nothing without the letter.
    std::optional<double> value(char letter) const;

    // The whole part of a value, for a 16-bit field.
    std::int16_t whole(double value) const { return line_.whole(value); }

    const std::string& file_name() const { return line_.file_name; }
    std::uint64_t line_number() const { return line_.number; }

    // Ends the run with a message that names the line.
    [[noreturn]] void refuse(const std::string& reason) const { line_.refuse(reason); }

private:
    source_line line_;
    std::string text_;
};

}  // namespace quintor
