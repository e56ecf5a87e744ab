/*
 * Prints an entry of the tool library as labelled lines. print_tool_fields visits the variant in
 * the record, and the type found there picks the print_fields for mills or for lathes; both end in
 * print_last_fields, for the closing lines that they share. Values pass through field_printer,
 * whose overloads turn numbers into text so that one format lines up the column.
 */
#include "toolpath/pathdump/tool_entry.h"

#include "platform/text.h"

namespace quintor {
namespace {

struct field_printer {
    output_file& out;

    void operator()(const char* label, const std::string& text) const {
        // The width is that of the longest label, "Scallop/Increment value" with 23 characters; a
        // longer one would push its colon out of line.
        out.print("    %-23s: %s\n", label, text.c_str());
    }
    // Integers narrower than int are promoted to it and come here, while a float goes to the
    // overload for double. A long or unsigned value would fit both equally well and not compile
    // without a cast.
    void operator()(const char* label, int number) const { (*this)(label, std::to_string(number)); }
    void operator()(const char* label, double real) const {
        (*this)(label, format_text("%f", real));
    }
};

// A template, since the mill and lathe entries are separate types that share these member names.
void print_last_fields(field_printer field, const auto& tool) {
    field("Tool chipload", tool.chipload);
    field("Tip / Center", tool.center_flag != 0 ? "Center" : "Tip");
    field("Number of files", tool.nfiles());
    for (const tool_dsn_file& file : tool.files) {
        field("DSN file", file.name);
        field("Spin flag", file.spin);
    }
}

void print_fields(field_printer field, const mill_tool& tool) {
    field("Tool reference number", tool.ref);
    field("Comment", tool.comment);
    field("Tool number", tool.tool_number);
    field("Height Offset", tool.height_offset);
    field("Diameter Offset", tool.diameter_offset);
    field("Corner Radius", tool.corner_radius);
    field("Total Radius", tool.total_radius);
    field("Shank Radius", tool.shank_radius);
    field("Flute height", tool.flute_height);
    field("Total height", tool.total_height);
    field("Taper angle", tool.taper_angle);
    field("Tip angle", tool.tip_angle);
    field("Number of flutes", tool.flutes);
    field("Material", tool.material);
    field("Coolant", tool.coolant != 0 ? "On" : "Off");
    // This line says how to read the value on the next one, which is printed alike in both cases.
    field("Scallop/Increment", tool.increment_flag != 0 ? "Increment" : "Scallop");
    field("Scallop/Increment value", tool.increment_value);
    field("Surface tolerance", tool.surface_tolerance);
    field("Amount to leave", tool.leave);
    print_last_fields(field, tool);
}

void print_fields(field_printer field, const lathe_tool& tool) {
    field("Tool reference number", tool.ref);
    field("Comment", tool.comment);
    field("Turret number", tool.turret_number);
    field("Tool number", tool.tool_number);
    field("Length Offset", tool.length_offset);
    field("Diameter Offset", tool.diameter_offset);
    field("Tip Radius", tool.tip_radius);
    field("Interior Diameter", tool.interior_diameter);
    field("Tip angle", tool.tip_angle);
    field("Angle from horizontal", tool.horizontal_angle);
    field("Clearance Angle", tool.clearance_angle);
    field("orientation", tool.orientation);
    field("# of sides of insert", tool.sides);
    field("In. per rev. flag", tool.ipr_flag);
    field("Material", tool.material);
    field("Coolant", tool.coolant != 0 ? "On" : "Off");
    field("Finishing depth of cut", tool.finish_depth);
    field("Roughing depth of cut", tool.rough_depth);
    field("Surface tolerance", tool.surface_tolerance);
    field("Surface clearance in X", tool.clearance_x);
    field("Surface clearance in Z", tool.clearance_z);
    print_last_fields(field, tool);
}

}  // namespace

void print_tool_fields(output_file& out, const tool_record& tool) {
    // The generic lambda is compiled for every alternative of the variant, so a new type of tool
    // needs its own print_fields before this builds. The braces make the field_printer from the
    // stream.
    std::visit([&](const auto& entry) { print_fields({out}, entry); }, tool.entry);
}

}  // namespace quintor
