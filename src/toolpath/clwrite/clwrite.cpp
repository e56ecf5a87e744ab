// clwrite: a toolpath file to APT cutter-location text.
#include "platform/program.h"
#include "toolpath/clwrite/convert.h"
#include "util/cfgfile.h"
#include "util/getopt.h"

namespace quintor {
namespace {

constexpr std::string_view usage_text =
    "\n  usage: clwrite [-w5] infile[.inc] [outfile[.apt]]\n\n"
    "options:\n"
    "     -w:  Convert back to world coordinate system.\n"
    "     -5:  Output 5 axis vectors on all GOTO's.\n";

[[noreturn]] void usage() { exit_program(exit_failure, std::string(usage_text)); }

}  // namespace

int clwrite_main(const arguments& args, console& con) {
    con.print_error("clwrite -- APT Center Line data post processor. Version 3.60\n\n");
    clwrite_options options;
    // Options are gathered first, and usage() does not return, so nothing is opened or created
    // after a wrong option.
    option_parser parser(args, "vw5", con);  // -v is accepted and changes nothing
    while (const auto option = parser.getopt()) {
        if (option->letter == OPTION_ERROR) usage();
        if (option->letter == 'w') options.world = true;
        if (option->letter == '5') options.five_axis = true;
    }
    const std::vector<std::string> names = parser.operands();
    if (names.empty()) usage();

    // The configuration comes first because both file lookups below use it.
    configuration config = set_program_dir(args[0]);
    // The input is opened before the output is created, as the output is given the input's source,
    // and an input that cannot be opened leaves no output behind.
    input_file input = opened_or_exit(con, open_data_file(config, names[0], inc_files));
    output_file output = opened_or_exit(
        con, output_file::create(output_file_name(config, names, apt_files), {&input.source()}));
    // The result is kept until the output is closed, and a failed conversion still leaves the text
    // written so far.
    const bool succeeded = write_apt_program(input, output, options, config, con);
    output.close();
    return exit_status(succeeded);
}

}  // namespace quintor
