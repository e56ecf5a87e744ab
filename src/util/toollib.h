// The tool library (quintor.tol) and the material library (quintor.mat). An entry that does not
// parse is passed over as if it were not there; nothing is printed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/cfgfile.h"

namespace quintor {

// The same numbers stand in a toolpath's cutter records.
enum class tool_kind { mill = 0, drill = 1, lathe = 2, lathe_drill = 3 };

// A design file that draws the tool.
struct tool_dsn_file {
    std::string name;
    std::int16_t spin = 0;
};

// The entry of a mill, a drill or a lathe drill.
struct mill_tool {
    std::int16_t ref = 0;
    std::string comment;
    std::int16_t tool_number = 0;
    std::int16_t height_offset = 0;
    std::int16_t diameter_offset = 0;
    double corner_radius = 0;
    double total_radius = 0;
    double shank_radius = 0;
    double flute_height = 0;
    double total_height = 0;
    double taper_angle = 0;
    double tip_angle = 0;
    std::int16_t flutes = 0;
    std::int16_t material = 0;
    std::int16_t coolant = 0;
    std::int16_t increment_flag = 0;  // increment_value is a step-over, not a scallop height
    double increment_value = 0;
    double surface_tolerance = 0;
    double leave = 0;
    double chipload = 0;
    std::int16_t center_flag = 0;  // programmed to the centre, not the tip
    std::vector<tool_dsn_file> files;

    int nfiles() const { return static_cast<int>(files.size()); }
};

struct lathe_tool {
    std::int16_t ref = 0;
    std::string comment;
    std::int16_t turret_number = 0;
    std::int16_t tool_number = 0;
    std::int16_t length_offset = 0;
    std::int16_t diameter_offset = 0;
    double tip_radius = 0;
    double interior_diameter = 0;
    double tip_angle = 0;
    double horizontal_angle = 0;
    double clearance_angle = 0;
    std::int16_t orientation = 0;
    std::int16_t sides = 0;
    std::int16_t ipr_flag = 0;
    std::int16_t material = 0;
    std::int16_t unused = 0;
    std::int16_t coolant = 0;
    double finish_depth = 0;
    double rough_depth = 0;
    double surface_tolerance = 0;
    double clearance_x = 0;
    double clearance_z = 0;
    double chipload = 0;
    std::int16_t center_flag = 0;
    std::vector<tool_dsn_file> files;

    int nfiles() const { return static_cast<int>(files.size()); }
};

struct tool_record {
    tool_kind kind;
    std::variant<mill_tool, lathe_tool> entry;  // a lathe_tool for tool_kind::lathe only
};

struct material_record {
    std::int16_t number = 0;
    std::string description;
    double value1 = 0;  // the pair of the column that was asked for
    double value2 = 0;
};

// The text of the library that QUINTOR.CFG names; nothing when there is no such file.
std::optional<std::string> load_tool_library(configuration& config);
std::optional<std::string> load_material_library(configuration& config);

std::optional<tool_record> find_tool(std::string_view library, tool_kind kind, int ref);

// The column, 0 to 7, is the tool's material.
std::optional<material_record> find_material(std::string_view library, int number, int column);

void lib_bad_format(console& con, int line);

}  // namespace quintor
