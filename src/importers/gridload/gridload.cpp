// gridload converts a mesh of cubic splines in a CADL file to one Surface.

#include <algorithm>
#include <new>

#include "importers/common/item_output.h"
#include "importers/gridload/cadl.h"
#include "platform/paths.h"
#include "platform/program.h"

namespace quintor {
namespace {

constexpr std::string_view usage_text =
    "\n  usage: gridload [-t] CADL_file\n\n"
    "options:\n"
    "     -t: no twist vectors to be used\n";

constexpr db_header header{DB_SIGNATURE, DB_VERSION_OLD, "UNKNOWN",
                           "Surface defined from CADKEY Spline Mesh"};
constexpr std::uint8_t surface_color = 8;

[[noreturn]] void usage(console& con) {
    con.out().write(usage_text);
    exit_program(exit_failure);
}

// Ends the program for each way the input can fail to be one mesh: no usable spline size, an array
// that can't be read, or splines that don't weave together. Since it never returns, callers use
// their optional values right after it without a further test.
[[noreturn]] void cdl_error() {
    fatal("CADL file must contain only 1 spline mesh\nin coefficient format.\n");
}

struct command_line {
    bool twist = true;
    std::string name;
};

// The first word without a leading '-' ends the parsing, so whatever stands behind the name is
// ignored, options included. When a wildcard expands to several names, the first one is taken.
command_line parse_command_line(const arguments& args, console& con) {
    command_line command;
    for (const std::string& word : expand_wildcards({args.begin() + 1, args.end()})) {
        if (!word.starts_with('-')) {
            command.name = word;
            return command;
        }
        // A lone "-" is refused, and so is any letter but t. Repeats pass: "-tt" means the same as
        // "-t".
        if (word.size() == 1 || word.find_first_not_of('t', 1) != std::string::npos) {
            fatal("Illegal option\n");
        }
        command.twist = false;
    }
    usage(con);
}

// The extension begins at the first '.' of the last component.
std::string setext(const std::string& name, const char* extension, bool replace) {
    // The search starts behind the directory part, so a dot in a directory name is not taken for
    // an extension.
    const std::size_t dot = name.find('.', directory_part(name).size());
    if (dot != std::string::npos && !replace) return name;
    // Without a dot, substr keeps the whole name. With replace set, "part.v1.cdl" and "dsn" give
    // "part.dsn", as everything from the first dot is dropped.
    return name.substr(0, dot) + "." + extension;
}

// A row has as many points as the first spline, and a column as many as the first that differs.
mesh_size measure_mesh(std::string_view text) {
    const std::size_t ncols = find_spline_size(text);
    // Sizes 5, 5, 5, 4 give 5 columns and 4 rows. When the text runs out without a different size,
    // the mesh is taken as square.
    std::size_t other = ncols;
    while (other == ncols && other != 0) other = find_spline_size(text);
    return {other == 0 ? ncols : other, ncols};
}

// Makes two passes over the text. measure_mesh works on its own copy of the view, so read_coefs
// still starts at the front of the file.
surface_body read_cdl(std::string_view text, console& con) {
    con.print("Scanning the cdl file.\n");
    const mesh_size size = measure_mesh(text);
    con.print("Number of rows = %zu and columns = %zu\n\n", size.nrows, size.ncols);
    if (size.ncols == 0) cdl_error();
    if (std::max(size.nrows, size.ncols) > db_max_count) {
        con.print(
            "ERROR - Aborting\n"
            "There are to many rows and columns!\n"
            "Either free up some more memory (delete TSR programs and/or drivers)\n"
            "or create a surface with fewer rows and columns\n");
        exit_program(exit_failure);
    }

    std::vector<mesh_spline> splines;
    // Each row and each column is one spline: 4 rows and 5 columns need 9 arrays. Arrays behind
    // those are not read.
    std::size_t left = size.nrows + size.ncols;
    con.print("%3zu Splines to read.\r", left);
    while (left > 0) {
        auto spline = read_coefs(text);
        if (!spline) cdl_error();
        splines.push_back(std::move(*spline));
        // The decrement inside the call is also the step of the loop.
        con.print("%3zu\r", --left);
    }
    con.print("\nSorting the splines into rows and columns.\n");
    auto surface = weave_mesh(splines, size);
    if (!surface) cdl_error();
    return std::move(*surface);
}

// The text is read inside the try block too, so running out of memory there ends with the same
// message. Without twist, grid_spline is skipped and the twists stay at zero.
surface_body load_surface(input_file& input, bool twist, console& con) {
    try {
        surface_body surface = read_cdl(input.read_text(), con);
        if (twist) grid_spline(surface);
        return surface;
    } catch (const std::bad_alloc&) {
        con.print("Insuficient memory\n");
        exit_program(exit_failure);
    }
}

}  // namespace

int gridload_main(const arguments& args, console& con) {
    con.print_error("gridload -- Generate a surface from a CADL spline mesh. Version 3.60\n");
    const command_line command = parse_command_line(args, con);

    auto input = input_file::open(setext(command.name, "cdl", false));
    if (!input) {
        con.print_error("Cannot open input file: %s\n", input.error.message().c_str());
        usage(con);
    }
    auto output = output_file::create(setext(command.name, "dsn", true), {&input->source()});
    if (!output) fatal("Cannot open output file: %s\n", output.error.message().c_str());

    db_writer writer(*output, header);
    surface_body surface = load_surface(*input, command.twist, con);
    con.print("Writing the DSN file.\n");
    const bool written = writer.write(make_item(std::move(surface), 0, surface_color)).has_value();
    if (!written) {
        report_refused_item(con, DB_SURF);
        return exit_failure;  // the earlier file of that name stays
    }
    output->close();
    return exit_success;
}

}  // namespace quintor
