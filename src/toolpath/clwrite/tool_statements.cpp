/*
 * Writes tool changes and cutters as LOADTL, SPINDL, COOLNT and CUTTER statements among PPRINT
 * remarks, by comparing a record with the one before it. The last tool change, the last cutter,
 * the lathe flag and the height from the library carry over between calls, so records must come in
 * file order. Both kinds of record are stored only after the comparisons that need the old one.
 * The tool library is loaded when a cutter first asks for it, and the text goes on without it if
 * it is missing.
 */
#include "toolpath/clwrite/tool_statements.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace quintor {
namespace {

constexpr int library_decimals = 6;
constexpr std::array<std::string_view, 4> coolant_words = {"OFF", "FLOOD", "MIST", "ON"};

std::string_view orientation_name(int code) {
    return code >= 0 && std::cmp_less(code, lathe_orientation_names.size())
               ? lathe_orientation_names[code]
               : "Unknown";
}

// The entry as the kind of tool that the record calls for, with zeros for the fields that it lacks.
template <class Tool>
Tool entry_as(const std::optional<tool_record>& found) {
    if (!found) return {};
    if (const Tool* tool = std::get_if<Tool>(&found->entry)) return *tool;
    // The entry is of the other kind, and only its description and material have a place in a
    // Tool.
    return std::visit(
        [](const auto& other) {
            return Tool{.comment = other.comment, .material = other.material};
        },
        found->entry);
}

void write_entry(apt_writer& apt, const mill_tool& tool) {
    apt.line("PPRINT/Description: ", tool.comment);
    apt.line("PPRINT/Taper angle: ", decimals{tool.taper_angle, library_decimals});
    apt.line("PPRINT/Num flutes : ", tool.flutes);
    apt.line("PPRINT/Material   : ", tool.material);
}

void write_entry(apt_writer& apt, const lathe_tool& tool) {
    apt.line("PPRINT/Description: ", tool.comment);
    apt.line("PPRINT/Turret no. : ", tool.turret_number);
    apt.line("PPRINT/Tip Radius : ", decimals{tool.tip_radius, library_decimals});
    apt.line("PPRINT/Orientation: ", orientation_name(tool.orientation));
    apt.line("PPRINT/Material   : ", tool.material);
}

int library_number(const inc_cutter& c) { return c.tool_lib_number; }
std::pair<float, float> radii(const inc_cutter& c) { return {c.total_radius, c.corner_radius}; }
float stock(const inc_cutter& c) { return c.offset_radius - c.corner_radius; }
bool to_tip(const inc_cutter& c) { return c.tool_flags.to_tip(); }

}  // namespace

void tool_statements::write_tool_change(const inc_tool_change& change) {
    // current() is all zero before the first change, so a first record with tool 0 would look
    // unchanged without this flag.
    const bool first = !change_;
    const inc_tool_change previous = current();
    if (first || change.material() != previous.material()) {
        apt_.line("PPRINT/Quintor material library number ", change.material());
    }
    if (first || change.metric() != previous.metric()) {
        apt_.line("PPRINT/Program units: ", change.metric() ? "MILLIMETER" : "INCH");
        // For the readers of APT, which take the remark for a remark; inches go without saying.
        if (!first || change.metric()) apt_.line("UNITS/", change.metric() ? "MM" : "INCHES");
    }
    // Sequence numbers are settled once, by the first tool change; an increment of 0 or less turns
    // them off.
    if (first && change.sequence_increment > 0) {
        apt_.line("SEQNO/", change.sequence_number, ",INCR,", change.sequence_increment);
    } else if (first) {
        apt_.line("SEQNO/OFF");
    }
    const bool new_tool = first || change.tool_number != previous.tool_number;
    if (new_tool) write_loadtl(change);
    // A new tool gets its spindle and coolant statements again, even when neither value has
    // changed.
    if (new_tool || change.spindle_speed != previous.spindle_speed) write_spindl(change);
    if (new_tool || change.coolant != previous.coolant) write_coolnt(change);
    change_ = change;
}

void tool_statements::write_cutter(const inc_cutter& cutter) {
    open_library();
    // Set ahead of the comparisons, since changed() reads it: for a turning tool only the very
    // first cutter counts as news.
    lathe_ = cutter.tool_flags.kind() == tool_kind::lathe;
    if (changed(library_number, cutter)) write_library_data(INC_CUTTER, cutter);
    if (changed(radii, cutter)) {
        // CUTTER takes a diameter, so a radius of 0.25 is written as 0.50000.
        apt_.line("CUTTER/", 2 * cutter.total_radius, ",", cutter.corner_radius);
    } else {
        apt_.line("PPRINT/Null CUTTER change.");
    }
    if (changed(stock, cutter)) apt_.line("PPRINT/Offset from surface:", stock(cutter));
    write_reference_point(cutter);
    cutter_ = cutter;
}

void tool_statements::write_cutter(const inc_lathe_cutter& cutter) {
    open_library();
    // A drill in a lathe does not count as a turning tool, so its later changes are still
    // compared.
    lathe_ = cutter.tool_flags.kind() != tool_kind::lathe_drill;
    // The fields that both kinds of cutter have, in the type that cutter_ holds, so that the next
    // cutter of either kind can be compared with it.
    const inc_cutter common{.tool_flags = cutter.tool_flags,
                            .tool_lib_number = cutter.tool_lib_number};
    // The numbers are compared directly because changed() would hide a new number on a turning
    // tool.
    if (!cutter_ || common.tool_lib_number != cutter_->tool_lib_number) {
        write_library_data(INC_LATHE_CUTTER, common);
    }
    write_reference_point(common);
    cutter_ = common;
}

void tool_statements::write_loadtl(const inc_tool_change& change) {
    apt_.add("LOADTL/", change.tool_number);
    // Only a tool with a library number and a known height has a LENGTH, and a turning tool has
    // none.
    if (!lathe_ && cutter_ && cutter_->tool_lib_number != 0 && total_height_ != 0) {
        apt_.add(",LENGTH,", decimals{total_height_, length_decimals});
    }
    if (change.length_offset != 0) apt_.add(",OSETNO,", change.length_offset);
    apt_.line();
}

void tool_statements::write_spindl(const inc_tool_change& change) {
    if (change.spindle_speed == 0) return;
    // A tool change may come ahead of its cutter, so only a cutter can rule the lathe out.
    const bool milling = cutter_ && !lathe_ && cutter_->tool_flags.kind() != tool_kind::lathe_drill;
    // The sign of the speed is the direction: -500 in revolutions is written as RPM,500,CCLW.
    // Surface speed is given up for RPM once a cutter shows that the machine is a mill.
    apt_.line("SPINDL/", change.surface_speed() && !milling ? "CSS," : "RPM,",
              std::abs(change.spindle_speed), change.spindle_speed > 0 ? ",CLW" : ",CCLW");
}

void tool_statements::write_coolnt(const inc_tool_change& change) {
    const auto code = static_cast<std::uint16_t>(change.coolant);
    // The unsigned code and the remainder keep the index inside the table: 5 gives the word of 1,
    // FLOOD.
    apt_.line("COOLNT/", coolant_words[code % coolant_words.size()]);
}

void tool_statements::open_library() {
    // While the library is missing, each cutter tries to load it again and repeats the message.
    if (!library_) library_ = load_tool_library(config_);
    if (!library_) con_.print_error("Error: Quintor tool library not found.\n");
}

void tool_statements::write_library_data(inc_code code, const inc_cutter& cutter) {
    // This return leaves total_height_ from an earlier tool, which is why write_loadtl() has to
    // test the library number as well.
    if (cutter.tool_lib_number == 0) {
        return apt_.line("PPRINT/Quintor tool library number undefined");
    }
    const tool_kind kind = cutter.tool_flags.kind();
    apt_.line("PPRINT/Quintor tool library number ", cutter.tool_lib_number);
    apt_.line("PPRINT/Quintor tool type number ", static_cast<int>(kind));
    if (!library_) return apt_.line("PPRINT/Quintor tool library not found.");

    const auto found = find_tool(*library_, kind, cutter.tool_lib_number);
    if (!found) apt_.line("PPRINT/Tool not found in Quintor tool library.");
    // Taken as a mill whatever the record, because the height is a mill's field. A tool that was
    // not found gives 0, and so no LENGTH in a later LOADTL.
    const auto as_mill = entry_as<mill_tool>(found);
    total_height_ = as_mill.total_height;
    if (code == INC_CUTTER) return write_entry(apt_, as_mill);
    write_entry(apt_, entry_as<lathe_tool>(found));
}

void tool_statements::write_reference_point(const inc_cutter& cutter) {
    if (!changed(to_tip, cutter)) return;
    apt_.line("PPRINT/Programmed to ", to_tip(cutter) ? "TIP" : "CENTER", " of tool");
}

}  // namespace quintor
