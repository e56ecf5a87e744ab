// The command line of igeswrite: which items to export, and with how many digits.
#pragma once

#include <bitset>

#include "dsn/format/items.h"
#include "export/igeswrite/iges_writer.h"
#include "platform/program.h"

namespace quintor::iges_export {

using type_slots = std::bitset<DB_NSURF + 1>;

struct export_options {
    type_slots types = type_slots().set();
    std::bitset<db_layer_count> skipped_layers;
    int precision = default_precision;
    std::vector<std::string> files;  // at least one

    // Whether an item is one to export. Its type must have a layout.
    bool selects(const db_item& item) const;
};

// Reports each choice as it is read. A wrong command line ends the program.
export_options read_options(const arguments& args, console& con);

[[noreturn]] void exit_with_usage(console& con);

}  // namespace quintor::iges_export
