/*
 * Steps that the design file tools share: opening the inputs in turn, creating the output beside
 * one, refusing a version and marking layers deleted. The process callback sees one open file at a
 * time. layer_marks collects its layers through mark, and apply then sets the flag on each header
 * it is given.
 */
#include "dsn/tools.h"

#include "platform/numbers.h"
#include "platform/paths.h"
#include "util/cfgfile.h"

namespace quintor {
namespace {

// The file that was opened, or the one that could not be and why.
template <class File>
void report_open(const opened<File>& file, const char* opened_text, console& con) {
    if (file) {
        con.print(opened_text, file.name.c_str());
    } else {
        con.print("Cannot open %s: %s\n", file.name.c_str(), file.error.message().c_str());
    }
}

}  // namespace

int for_each_design_file(const arguments& args, const std::vector<std::string>& words, console& con,
                         const std::function<bool(input_file&)>& process) {
    configuration config = set_program_dir(args[0]);
    bool succeeded = true;
    for (const std::string& name : expand_wildcards(words)) {
        auto input = open_data_file(config, name, dsn_files);
        report_open(input, "\nDsn file : %s\n", con);
        // A failure is remembered but does not stop the loop, so the remaining files still get
        // their turn. The order of the test keeps process away from a file that did not open.
        if (!input || !process(*input)) succeeded = false;
    }
    return exit_status(succeeded);
}

std::optional<output_file> create_copy(const input_file& input, console& con) {
    auto copy = output_file::create(set_extension(input.name(), "tmp", true), {&input.source()});
    report_open(copy, "Output file : %s\n", con);
    // The handle is moved out last, because report_open still has to look at it.
    return std::move(copy.handle);
}

void print_wrong_version(output_file& out, unsigned version) {
    out.write("Wrong Version of file.\n");
    if (version < DB_VERSION_MIN) {
        out.write("\n Run dbupgrade.exe on this file.\n");
    } else {
        out.print("This file has a version of %u\nLooking for %u\n", version, DB_VERSION);
    }
}

void layer_marks::mark(std::string_view layer, console& con) {
    // An item header holds its layer in one byte, so a larger number stands for its low byte.
    const int number = static_cast<std::uint8_t>(leading_integer(layer));
    marked_.set(number);
    // Reports the reduced number: 300 becomes 300 - 256 = 44, and 44 is the layer marked.
    con.print("not writing layer %d\n", number);
}

void layer_marks::apply(db_gen_header& header) const {
    // Views and types without a layout are left alone, whatever their layer byte says.
    const bool on_a_layer = has_layout(header.type) && header.type != DB_VIEW;
    if (on_a_layer && marked_[header.layer]) header.flags |= DB_DELETED;
}

}  // namespace quintor
