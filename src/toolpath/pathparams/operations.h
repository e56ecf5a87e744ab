// A toolpath as a list of operations, one for each change of tool, with what the set-up sheet says
// about them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolpath/format/reader.h"
#include "toolpath/pathparams/measure.h"

namespace quintor {

struct default_rates {
    double feed;
    double plunge;
};

// Rates are per minute, and times in minutes.
struct scan_settings {
    double rapid_rate = 100;
    default_rates mill{10, 1};  // also the rates at the start
    default_rates lathe{0.1, 0.051};
    double minimum_speed = 0.001;  // a smaller rate gives way to the default
    double tool_change_time = 1;
    std::optional<bool> metric;  // for the sheet's surface speed, in place of a tool change's units
    bool world = false;
};

// The texts of the libraries; empty when there is none.
struct setup_libraries {
    std::string tools;
    std::string materials;
};

struct setup_cutter {
    double corner_radius = 0;  // of an insert: its tip radius
    double total_radius = 0;   // of an insert: its included angle
    inc_tool_flags flags;
    std::optional<int> library_number;  // nothing without a cutter record
    std::optional<tool_record> entry;
};

struct setup_operation {
    int number = 0;
    tool_kind kind = tool_kind::mill;
    setup_cutter cutter;
    inc_tool_change change;
    bool surface_speed_in_metres = false;
    std::optional<material_record> material;
    bool own_view = false;  // its construction view is not the world's

    double largest_feed = 0;
    extents box;
    travel path;
    bool compensated = false;
    bool drills = false;

    bool on_lathe() const { return kind == tool_kind::lathe || kind == tool_kind::lathe_drill; }
};

// Reads the records to their end, and says on the console which rates it had to replace. A move
// without a tool ends the program, and so does a number that is not finite.
std::vector<setup_operation> scan_operations(inc_reader& records, const scan_settings& settings,
                                             const setup_libraries& libraries, console& con);

}  // namespace quintor
