// Reading the format file: the choice of a machine, and its lines into one description.
#pragma once

#include <string>
#include <string_view>

#include "post/console/dialogue.h"
#include "post/format/machine.h"

namespace quintor::post {

struct format_file {
    std::string FormatFileName;
    std::string text;  // every line ended by LF
};

// When a name that ends in 'c' cannot be opened, it is tried less its last two characters.
format_file load_format_file(std::string name, dialogue& ui);

// The machine of that number; without a number, the only one or the one that the user chooses.
machine ReadFormatFile(const format_file& file, std::string_view machine_number, dialogue& ui);

}  // namespace quintor::post
