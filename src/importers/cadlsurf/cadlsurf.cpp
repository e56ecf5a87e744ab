// cadlsurf converts the groups of Bezier patches in a CADL file to NURB Surfaces.

#include <algorithm>

#include "importers/common/bezier.h"
#include "importers/common/item_output.h"
#include "importers/common/lines.h"
#include "platform/paths.h"
#include "platform/program.h"

namespace quintor {
namespace {

constexpr db_header default_h{DB_SIGNATURE, DB_VERSION_MIN, "no author", "untitled"};
constexpr std::uint16_t display_curve_count = 2;

// Where the numbers of a group's name and content lines stand; the others are not used.
constexpr std::size_t name_numbers = 7;
// Counted from the first number after the leading word of the name line, which name_line drops.
constexpr std::size_t color_number = 0;
constexpr std::size_t layer_number = 1;
constexpr std::size_t content_numbers = 3;
constexpr std::size_t patches_in_u = 1;
constexpr std::size_t patches_in_v = 2;

// The word alone is not enough: "SUPCA: 3" begins a group, while "SUPCA:" without a number does
// not.
bool begins_group(std::string_view line) {
    return take_word(line) == "SUPCA:" && take_integer(line);
}

// What `match` makes of the next line of this group that it accepts.
template <class Match>
auto locate(line_reader& lines, const char* complaint, Match match) {
    // Lines that do not match are skipped, up to the end of the file or the header of the next
    // group. Stopping there keeps a group with a missing line from taking its data out of the one
    // after it. The match is tried before the header test.
    while (const auto line = lines.next()) {
        if (const auto found = match(*line)) return *found;
        if (begins_group(*line)) break;
    }
    fatal("%s", complaint);
}

bezier_spans spans_of(int order, int patches) {
    // The product is one less than the number of poles: order 4 with 3 patches gives 9, so 10
    // poles. It is formed in 64 bits because two ints could overflow, and tested before the values
    // become unsigned in even_spans.
    if (order < 2 || patches < 1 ||
        std::int64_t{order - 1} * patches >= std::int64_t{db_max_count}) {
        fatal("Unable to use %d patches of order %d\n", patches, order);
    }
    // Ending at the number of patches makes each patch one unit long in the parameter.
    return even_spans(order, patches, patches);
}

db_item process_patch_group(line_reader& lines) {
    const auto name_line = [](std::string_view line) {
        take_word(line);
        return leading_numbers<name_numbers>(line, take_integer, ",");
    };
    const auto content_line = [](std::string_view line) {
        return leading_numbers<content_numbers>(line, take_integer);
    };
    const auto number_line = [](std::string_view line) { return take_integer(line); };
    const auto point_line = [](std::string_view line) { return leading_point(line); };

    // Each call goes on from where the last one stopped, so the order of these calls is the order
    // of the lines in the file.
    const auto attributes = locate(lines, "Unable to locate name string\n", name_line);
    const auto content = locate(lines, "Unable to locate content string\n", content_line);
    const int orderu = locate(lines, "Unable to locate order u string\n", number_line);
    const int orderv = locate(lines, "Unable to locate order v string\n", number_line);
    // The value is not used, but the line must be there and is passed before the points begin.
    locate(lines, "Unable to locate dimension\n", number_line);
    const bezier_spans u = spans_of(orderu, content[patches_in_u]);
    const bezier_spans v = spans_of(orderv, content[patches_in_v]);

    std::vector<vec3> by_columns;  // v runs fastest in the file
    // The points form one grid in which neighbouring patches share their joint poles. With order 4
    // both ways and 2 by 1 patches that is 7 * 4 = 28 points, not 32.
    while (by_columns.size() < u.pole_count() * v.pole_count()) {
        by_columns.push_back(locate(
            lines, "Unable to copy correct number of points to temporary file\n", point_line));
    }
    std::vector<vec3> poles;
    poles.reserve(by_columns.size());
    // Transposes to u fastest, as bezier_surface expects. With 3 poles in u and 2 in v, the points
    // 0 to 5 are taken in the order 0, 2, 4, 1, 3, 5.
    for (std::size_t row = 0; row < v.pole_count(); ++row) {
        for (std::size_t at = row; at < by_columns.size(); at += v.pole_count()) {
            poles.push_back(by_columns[at]);
        }
    }

    nsurf_body surface = bezier_surface(u, v, std::move(poles));
    surface.head.mu = surface.head.mv = display_curve_count;
    // Layer and color keep only their low eight bits, so 300 becomes 44.
    return make_item(std::move(surface), static_cast<std::uint8_t>(attributes[layer_number]),
                     static_cast<std::uint8_t>(attributes[color_number]));
}

// Looks for group headers and ignores what stands between groups. process_patch_group reads on
// with the same reader and leaves it just after the group's last point. An input without a header,
// an empty one included, is an error.
void process_file(input_file& input, output_file& output, console& con) {
    db_writer writer(output, default_h);
    line_reader lines(input);
    bool has_group = false;
    while (const auto line = lines.next()) {
        if (!begins_group(*line)) continue;
        has_group = true;
        // A refused item ends the run; the groups after it are not tried.
        if (!writer.write(process_patch_group(lines))) {
            report_refused_item(con, DB_NSURF);
            exit_program(exit_failure);
        }
    }
    if (!has_group) fatal("Unable to locate SUPCA:\n");
}

bool is_help(std::string_view word) { return word == "-h" || word == "-H" || word == "-?"; }

// Takes the path by value because it is lowercased in place for the message.
[[noreturn]] void usage(std::string path) {
    std::ranges::transform(path, path.begin(), [](char c) {
        return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
    });
    fatal(
        " cadlsurf: Converts a CADL file to DSN file. Version 3.60\n"
        " \n  usage:  %s <filename>\n",
        path.c_str());
}

std::string calc_dsn_name(std::string_view name) {
    return std::string(without_extension(name)) + ".dsn";
}

// Hands over the opened file, or ends the program with the file's name and the system's message.
template <class File>
File require(opened<File> attempt) {
    if (!attempt) {
        fatal("Error opening file %s: %s\n", attempt.name.c_str(), attempt.error.message().c_str());
    }
    return std::move(*attempt);
}

}  // namespace

int cadlsurf_main(const arguments& args, console& con) {
    // Exactly one file name is accepted. The count is tested first, so args[1] exists when it is
    // compared.
    if (args.size() != 2 || is_help(args[1])) usage(args[0]);
    // The input is opened before the output is created, so a name that cannot be read leaves no
    // new file behind.
    input_file input = require(input_file::open(args[1]));
    output_file output = require(output_file::create(calc_dsn_name(args[1]), {&input.source()}));
    process_file(input, output, con);
    // Reached only when every group has been converted and written.
    output.close();
    return exit_success;
}

}  // namespace quintor
