// clload: APT cutter-location text to a toolpath file.
#include "platform/program.h"
#include "toolpath/clload/convert.h"
#include "util/cfgfile.h"
#include "util/getopt.h"

namespace quintor {
namespace {

constexpr std::string_view usage_text =
    "\n  usage: clload [-cs] infile[.apt] outfile[.inc]\n\n"
    "options:\n"
    "     -c:  Convert to cview coordinate system.\n"
    "     -s:  Save the un supported identities as comments.\n";

[[noreturn]] void usage() { exit_program(exit_failure, std::string(usage_text)); }

}  // namespace

int clload_main(const arguments& args, console& con) {
    con.print_error("clload -- APT Center Line data post processor. Version 4.00\n\n");
    clload_options options;
    option_parser parser(args, "vcs", con);  // -v is accepted and changes nothing
    while (const auto option = parser.getopt()) {
        // An option letter that the parser refuses ends the program here, before a file is opened.
        if (option->letter == OPTION_ERROR) usage();
        // Without it the rows of an MCS statement are skipped and the points stay as the text
        // gives them.
        if (option->letter == 'c') options.apply_mcs = true;
        if (option->letter == 's') options.keep_unknown = true;
    }
    const std::vector<std::string> names = parser.operands();
    // One name is enough; output_file_name is given the whole list to settle the other.
    if (names.empty()) usage();

    configuration config = set_program_dir(args[0]);
    input_file input = opened_or_exit(con, open_data_file(config, names[0], apt_files));
    // Comes after the input, so that an input that can't be opened ends the program before an
    // output is created.
    output_file output = opened_or_exit(
        con, output_file::create(output_file_name(config, names, inc_files), {&input.source()}));
    convert_apt_program(input, output, options, con);
    output.close();
    return exit_success;
}

}  // namespace quintor
