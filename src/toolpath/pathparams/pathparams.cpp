// pathparams: the set-up sheet of a toolpath file.

#include "platform/numbers.h"
#include "platform/system.h"
#include "toolpath/pathparams/setup_sheet.h"
#include "util/cfgfile.h"
#include "util/getopt.h"

namespace quintor {
namespace {

// Printed through exit_program when an option is not recognised or no input file is named.
constexpr std::string_view usage_text =
    "\n  usage: pathparams [-r rapid] [-f feed] [-p plunge] [-t feedtol] [-m] [-i] [-w] "
    "infile[.inc]\n\n"
    "options:\n"
    "     -r: default rapid rate\n"
    "     -f: default feed rate\n"
    "     -p: default plunge rate\n"
    "     -s: minimum speed below which feed is set to default\n"
    "     -t: time for changing a tool\n"
    "     -m: to use metric mode\n"
    "     -i: to use inch mode (default)\n"
    "     -w: to convert to world coordinates (instead of machine)\n";

// Null for a letter that no case handles, which makes pathparams_main end with the usage text.
// Options apply in the order given, so a later one wins: -m followed by -i leaves inch. The rates
// of -f and -p replace those of mill and lathe alike.
std::optional<scan_settings> read_settings(option_parser& parser) {
    constexpr double seconds_a_minute = 60;
    scan_settings settings;
    while (const auto option = parser.getopt()) {
        // Read before the letter is looked at; the cases for m, i and w make no use of it.
        const double value = leading_real(option->optarg);
        switch (option->letter) {
            case 'r': settings.rapid_rate = value; break;
            case 'f': settings.mill.feed = settings.lathe.feed = value; break;
            case 'p': settings.mill.plunge = settings.lathe.plunge = value; break;
            case 's': settings.minimum_speed = value; break;
            // Given in seconds but kept in minutes: -t 90 is stored as 1.5.
            case 't': settings.tool_change_time = value / seconds_a_minute; break;
            case 'm': settings.metric = true; break;
            case 'i': settings.metric = false; break;
            case 'w': settings.world = true; break;
            default: return std::nullopt;
        }
    }
    return settings;
}

}  // namespace

int pathparams_main(const arguments& args, console& con) {
    con.print_error(
        "pathparams -- INC Setup Utility for parameters of operations. Version 4.00\n\n");
    option_parser parser(args, "r:f:p:s:t:wmi", con);
    const auto settings = read_settings(parser);
    if (!settings || parser.operands().empty()) exit_program(exit_failure, std::string(usage_text));

    configuration config = set_program_dir(args[0]);
    input_file input = opened_or_exit(con, open_data_file(config, parser.operands()[0], inc_files));
    if (!check_inc_header(input, con)) return exit_failure;

    // A library that cannot be loaded counts as an empty text, so the sheet is still printed.
    const setup_libraries libraries{load_tool_library(config).value_or(""),
                                    load_material_library(config).value_or("")};
    inc_reader records(input);
    // The scan has to come before the check below, since it is what reads the records to their
    // end.
    const setup_job job = make_setup_job(scan_operations(records, *settings, libraries, con),
                                         input.name(), local_time_now());
    // An incomplete file does not stop the sheet; it only changes the exit status returned after
    // printing.
    const bool complete = records.check_complete(con);

    auto sheet_template = open_search(config, "quintor.set");
    if (!sheet_template) {
        con.print("Unable to open quintor.set file.  Exiting.: %s\n",
                  sheet_template.error.message().c_str());
        return exit_failure;
    }
    print_setup_sheet(*sheet_template, job, con.out());
    return exit_status(complete);
}

}  // namespace quintor
