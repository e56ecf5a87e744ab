// The road that six importers share: banner, options, files, header, reader, close. They differ
// by one `importer` value each.
#pragma once

#include "importers/common/item_output.h"
#include "platform/program.h"
#include "util/cfgfile.h"

namespace quintor {

// For the arcs of spacload, fstload and csfload: the floor is the square of the accuracy, and lines
// within a tenth of a degree of each other are parallel.
inline constexpr calc_tolerances import_tolerances{
    .accy = 1e-6, .length_sq_floor = 1e-12, .min_line_angle = pi / 1800};

// How many curves display a NURB Surface.
struct display_curves {
    std::uint16_t mu = 5;
    std::uint16_t mv = 5;

    nsurf_body applied_to(nsurf_body surface) const {
        surface.head.mu = mu;
        surface.head.mv = mv;
        return surface;
    }
};

// What a reader works with.
struct import_run {
    input_file& input;
    item_output& items;
    console& con;
    display_curves display;
};

// The option lines of the usage texts.
inline constexpr std::string_view surface_options_help =
    "-c specify the default color\n"
    "-u number of display U curves for NURB surface, default 5\n"
    "-v number of display V curves for NURB surface, default 5\n";
inline constexpr std::string_view color_option_help =
    "options:\n"
    "     -c: specify the color number for the default color\n";

inline constexpr std::string_view surface_options = "hH?nNs:t:u:v:c:";
inline constexpr std::string_view color_option = "hH?:c:";

// One program of the frame.
struct importer {
    std::string_view banner;    // first of all, on the standard error stream
    std::string_view synopsis;  // with options_help, the usage text
    std::string_view options_help;
    std::string_view optstring;
    std::string_view ignored_options = "nN";       // accepted, and of no effect
    std::optional<int> fewest_display_curves = 2;  // a smaller -u or -v is raised to this
    bool searches_program_dir = true;              // for QUINTOR.CFG
    data_file_kind input_kind;
    db_header header;                        // until the reader sets the author and title
    const char* layer_format = nullptr;      // a layer's name from its number
    int (*read)(import_run& run) = nullptr;  // returns the exit status
};

int run_importer(const importer& program, const arguments& args, console& con);

}  // namespace quintor
