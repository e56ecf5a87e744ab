// pathjoin: several toolpath files, one after another, as one.
#include "platform/paths.h"
#include "platform/program.h"
#include "toolpath/format/reader.h"
#include "toolpath/format/writer.h"
#include "toolpath/pathjoin/inputs.h"

namespace quintor {
namespace {

constexpr std::string_view usage_text =
    "  usage: pathjoin outfile[.inc] [incfile[.inc]..] [dir ...] [-f ascii_file..]\n"
    "                  [-i dir ..] [incfile[.inc] ..]\n"
    "  where:\n"
    "     -f: following asciifiles have the list of inc files/dir  to be merged\n"
    "     -i: following directories/inc files are to be merged\n";

// Those of the toolpath's first tool change: true for millimetres. Nothing for a toolpath without
// one, and for a file that is none, of which the merge tells.
std::optional<bool> metric_units(const std::string& name) {
    auto input = input_file::open(name);
    if (!input) return std::nullopt;
    const std::string_view bytes = input->take(packed_size<inc_header>);
    if (bytes.size() != packed_size<inc_header>) return std::nullopt;
    const auto header = unpack<inc_header>(bytes.data());
    if (header.signature != INC_SIGNATURE || header.version != INC_VERSION) return std::nullopt;
    inc_reader records(*input);
    while (const auto code = records.peek_code()) {
        if (*code != INC_TOOL_CHANGE) {
            records.next_bytes();
            continue;
        }
        const auto record = records.next();
        if (!record) return std::nullopt;
        return record->as<inc_tool_change>().metric();
    }
    return std::nullopt;
}

// Every reader of the result would add the lengths of the one to those of the other, and no
// record says which of its numbers are lengths for a conversion to find them all: the text of an
// NC line passed through to the machine among them.
void check_units(const std::vector<std::string>& names) {
    const auto unit = [](bool metric) { return metric ? "millimetres" : "inches"; };
    std::optional<std::pair<std::string, bool>> first;
    for (const std::string& name : names) {
        const auto metric = metric_units(name);
        if (!metric) continue;
        if (!first) {
            first.emplace(name, *metric);
        } else if (first->second != *metric) {
            fatal("Can't join %s, in %s, and %s, in %s\n", first->first.c_str(),
                  unit(first->second), name.c_str(), unit(*metric));
        }
    }
}

// False, after a message, when the file or its last record had to be left out.
bool merge_one(const std::string& name, output_file& output, console& con) {
    auto input = input_file::open(name);
    if (!input) {
        con.print_error("Can't open %s: %s", name.c_str(), input.error.message().c_str());
        return false;
    }
    if (!check_inc_header(*input, con)) {
        con.print("ERROR in file %s\n", name.c_str());
        return false;
    }
    inc_reader records(*input);
    while (const auto bytes = records.next_bytes()) copy_inc_bytes(output, *bytes);
    con.print("Merged file %s\n", name.c_str());
    return records.check_complete(con);
}

}  // namespace

int pathjoin_main(const arguments& args, console& con) {
    con.print_error("pathjoin -- INC processor to merge INC files. Version 4.00\n\n");
    if (args.size() < 3 || args[1] == list_mode_switch || args[1] == toolpath_mode_switch) {
        con.err().write(usage_text);
        return exit_failure;
    }

    // The last result in a directory may be found among the inputs, and is replaced; an input that
    // is named is never replaced.
    configuration config = set_program_dir(args[0]);
    const std::string output_name = data_file_name(config, args[1], inc_files);
    input_list inputs = collect_inputs(std::span(args).subspan(2), output_name, config, con);
    check_units(inputs.names);
    const file* const named_output = inputs.named_output ? &inputs.named_output->source() : nullptr;
    auto output = output_file::create(output_name, {named_output});
    if (!output) fatal("Can't open %s: %s\n", output.name.c_str(), output.error.message().c_str());

    write_inc_header(*output, {});
    bool succeeded = inputs.complete;
    for (const std::string& name : inputs.names) {
        if (!merge_one(name, *output, con)) succeeded = false;
    }
    output->close();
    return exit_status(succeeded);
}

}  // namespace quintor
