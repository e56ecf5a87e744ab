/*
 * Runs a converter from its description: it prints the banner, parses the options, opens the
 * input, creates the output and lets program.read do the conversion, whose status it returns. Bad
 * options or a missing file name end in the help text before any file is touched. The options end
 * up in two places: the color goes to the item output and the display counts to the run handed to
 * read.
 */
#include "importers/common/frame.h"

#include <algorithm>

#include "platform/numbers.h"
#include "util/getopt.h"

namespace quintor {
namespace {

constexpr std::uint8_t default_color = 15;
constexpr int color_mask = 15;  // -c keeps the low four bits of its number

struct command_line {
    std::uint8_t color = default_color;
    display_curves display;
    std::vector<std::string> files;
};

std::uint16_t display_count(const importer& program, const option& given) {
    const int asked = leading_integer(given.optarg);
    // A program's minimum raises smaller requests: with a minimum of 2, both 0 and -5 become 2.
    // Without one the number stands as given, and -5 does not fit and is refused.
    const auto count =
        fit<std::uint16_t>(std::max(asked, program.fewest_display_curves.value_or(asked)));
    if (!count) fatal("Option -%c takes a number from 0 to 65535.\n", given.letter);
    return *count;
}

// Nothing when the usage text is due.
std::optional<command_line> parse_command_line(const importer& program, const arguments& args,
                                               console& con) {
    command_line command;
    option_parser options(args, program.optstring, con);
    while (const auto given = options.getopt()) {
        switch (given->letter) {
            case 'c':
                // -c 17 gives color 1, as 17 & 15 is 1.
                command.color =
                    static_cast<std::uint8_t>(leading_integer(given->optarg) & color_mask);
                break;
            case 'u': command.display.mu = display_count(program, *given); break;
            case 'v': command.display.mv = display_count(program, *given); break;
            default:
                // Options that the program lists as ignored are accepted without effect; another
                // unknown letter brings up the usage text.
                if (!is_one_of(given->letter, program.ignored_options)) return std::nullopt;
        }
    }
    // What the options leave over are the files. The first is the input, and the whole list goes
    // into choosing the output name.
    command.files = options.operands();
    if (command.files.empty()) return std::nullopt;
    return command;
}

}  // namespace

int run_importer(const importer& program, const arguments& args, console& con) {
    con.err().write(program.banner);
    const auto command = parse_command_line(program, args, con);
    if (!command) {
        con.out().write(program.synopsis);
        con.out().write(program.options_help);
        return exit_failure;
    }

    configuration config =
        program.searches_program_dir ? set_program_dir(args[0]) : configuration{};
    // Opened before the output is created, so an input that cannot be opened does not cost an
    // existing output file.
    input_file input =
        opened_or_exit(con, open_data_file(config, command->files[0], program.input_kind));
    const std::string output_name = output_file_name(config, command->files, dsn_files);
    output_file output = opened_or_exit(con, output_file::create(output_name, {&input.source()}));

    // A failed run that translated nothing leaves the earlier file of that name.
    item_output items(output, program.header, program.layer_format, command->color, con);
    import_run run{input, items, con, command->display};
    const int status = program.read(run);
    // A run that fails after writing some items still closes the file and keeps them, but returns
    // its failing status.
    if (status == exit_success || items.wrote_any()) output.close();
    return status;
}

}  // namespace quintor
