// What dbdump, dbrepair and downgrade do alike.
#pragma once

#include <bitset>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dsn/format/items.h"
#include "platform/program.h"

namespace quintor {

// Opens and announces each design file that the words name, and hands it to `process`, which says
// whether it succeeded. Returns the exit status.
int for_each_design_file(const arguments& args, const std::vector<std::string>& words, console& con,
                         const std::function<bool(input_file&)>& process);

// Creates and announces the ".tmp" file beside the input; nothing, after a message, when it cannot.
std::optional<output_file> create_copy(const input_file& input, console& con);

// Says that a version is too old or too new.
void print_wrong_version(output_file& out, unsigned version);

// The layers whose items are to be marked deleted in the copy.
class layer_marks {
public:
    // Takes the argument of a -l option.
    void mark(std::string_view layer, console& con);
    void apply(db_gen_header& header) const;

private:
    std::bitset<db_layer_count> marked_;
};

}  // namespace quintor
