// ncload: an NC program to a toolpath file.
#include "platform/numbers.h"
#include "platform/program.h"
#include "platform/text.h"
#include "toolpath/ncload/convert.h"
#include "util/cfgfile.h"
#include "util/getopt.h"

namespace quintor {
namespace {

constexpr int read_error_code = 32;

constexpr std::string_view usage_text =
    "\n\n   usage: ncload [-i | -a] [-l] [file] [> filename]\n\n"
    " options:\n"
    "      -i: arc centers are specified in incremental mode(default)\n"
    "      -a: arc centers are specified in absolute mode\n"
    "      -l: NC file is for a turning machine\n\n"
    "Comments: If the '> filename' option is used, a file with the 'filename' is\n"
    "          created. This file can be read into Quintor using the FILE DIGITIZE\n"
    "          menu.\n"
    "          All non move lines must have a '()' on the line.\n"
    "          ex:\n"
    "            G90()\n"
    "            G0Z1.0\n"
    "            G1Z-1.0\n"
    "            G0Z1.0\n"
    "            M30()\n"
    " \n";

// Goes through print_error and not through out(), which carries the usage text.
void print_banner(console& con) {
    con.print_error("ncload -- Generate an inc and a listing of points. Version 4.00\n");
}

[[noreturn]] void usage(console& con) {
    con.out().write(usage_text);
    exit_program(exit_failure);
}

}  // namespace

int ncload_main(const arguments& args, console& con) {
    print_banner(con);
    ncload_options options;
    option_parser parser(args, "lait:h?", con);
    while (const auto option = parser.getopt()) {
        switch (option->letter) {
            // -a and -i set one flag, so the last of them given wins: "-a -i" leaves incremental
            // centres.
            case 'a': options.absolute_centres = true; break;
            case 'i': options.absolute_centres = false; break;
            case 'l': options.lathe = true; break;
            // Stays empty without -t, so that the converter can tell a given tolerance from none
            // and choose its default by the units of the moves.
            case 't': options.arc_tolerance = leading_real(option->optarg); break;
            // -h and -? end here; usage does not return, so the case needs no break.
            default: usage(con);
        }
    }
    const std::vector<std::string> names = parser.operands();
    if (names.empty()) usage(con);

    // One operand names both files, each with its own extension; further operands are passed over.
    const std::string& name = names[0];
    auto input = input_file::open(set_extension(name, "nc", false));
    if (!input) fatal("Open ifile failed on %s: %s\n", name.c_str(), input.error.message().c_str());
    input->set_failure_message(format_text("Error code %6d reading input!!\n", read_error_code));
    auto output =
        output_file::create(set_extension(name, inc_files.extension, true), {&input->source()});
    if (!output) {
        fatal("Open incfile failed on %s: %s\n", name.c_str(), output.error.message().c_str());
    }

    // An arc that cannot be made does not stop the conversion: the moves after it are still
    // written and the file is closed as usual. Only the messages and the exit status tell that the
    // toolpath lacks something.
    const bool complete = convert_nc_program(*input, *output, options, con);
    output->close();
    return exit_status(complete);
}

}  // namespace quintor
