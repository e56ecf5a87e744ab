// pathdump lists toolpath files: the header, then every field of every record.

#include <utility>

#include "platform/numbers.h"
#include "platform/program.h"
#include "toolpath/format/reader.h"
#include "toolpath/pathdump/tool_entry.h"
#include "util/cfgfile.h"

namespace quintor {
namespace {

// Goes to the error stream when no file is named, so that it does not mix with a listing.
constexpr std::string_view usage_text = "  usage: pathdump incfile[.inc] [incfile2[.inc] ...]\n";
constexpr std::size_t text_line_length = 70;
// The same number of decimals as a plain %f gives, so that points written by append_fixed match
// the numbers that go through printf.
constexpr int decimals = 6;

// The names stand in the order of the enumerators, since the value is used as an index: 1 gives
// "Peck" and 6 "Left tap". A value from a file can be out of range, so 7 gives "Unknown"; a
// negative one becomes a huge index in the cast and ends there too. The pointers returned are to
// string literals, which outlive the local array.
const char* cycle_name(drill_cycle_kind cycle) {
    constexpr std::array names = {"Drill", "Peck", "Tap", "Ream", "Bore", "Back bore", "Left tap"};
    const auto index = static_cast<std::size_t>(cycle);
    return index < names.size() ? names[index] : "Unknown";
}

// Whatever is neither off nor flood is listed as mist, a value outside the enumeration included.
const char* coolant_name(coolant_kind coolant) {
    if (coolant == coolant_kind::off) return "Off";
    return coolant == coolant_kind::flood ? "Flood" : "Mist";
}

// As with the coolant, the last name takes in the values that are not tested for.
const char* rotary_axis_name(rotary_axis_kind axis) {
    if (axis == rotary_axis_kind::none) return "none";
    return axis == rotary_axis_kind::along_y ? "along Y" : "along X";
}

// The units of rates and speeds depend on earlier records, of earlier files too.
class record_lister {
public:
    record_lister(console& con, std::optional<std::string> tool_library)
        : con_(con), tool_library_(std::move(tool_library)) {}

    // Only the thread state is dropped between files. Without this, a file that ends inside a
    // thread cycle would have the linear moves of the next one listed as thread moves. The units
    // are left as they are.
    void start_file() { in_thread_ = false; }

    // Each case returns the void result of its printing call, so only a code without a case gets
    // past the switch, to the line for skipped records. A new case that did not return would fall
    // into the one below it. The type given to as has to be the one that the code stands for, as
    // nothing here checks the pair.
    void list(const inc_record& r) {
        switch (r.code) {
            case INC_RAPID: return point("Rapid move   ", r.as<vec3f>());
            case INC_LINEAR:
                // The record is the same in and out of a thread cycle; the label depends on
                // whether an INC_THREAD came before it with no INC_CYCLE_OFF since.
                return point(in_thread_ ? "Thread move  " : "Linear move  ", r.as<vec3f>());
            case INC_PLUNGE: return point("Plunge move  ", r.as<vec3f>());
            case INC_COMP_CANCEL: return point("Comp cancel  ", r.as<vec3f>());
            case INC_COMP_LEFT: return point("Comp left    ", r.as<vec3f>());
            case INC_COMP_RIGHT: return point("Comp right   ", r.as<vec3f>());
            case INC_HOME: return point("Home         ", r.as<vec3f>());
            case INC_RAPID5: return point5("Rapid 5   ", r.as<inc_point5>());
            case INC_LINE5: return point5("Line 5    ", r.as<inc_point5>());
            case INC_PLUNGE5: return point5("Plunge 5  ", r.as<inc_point5>());
            case INC_ARC_CW: return arc("cw", r.as<inc_arc>());
            case INC_ARC_CCW: return arc("ccw", r.as<inc_arc>());
            case INC_CUTTER: return cutter(r.as<inc_cutter>());
            case INC_LATHE_CUTTER: return lathe_cutter(r.as<inc_lathe_cutter>());
            case INC_FEED_RATE: return feed_rate(r.as<float>());
            case INC_PLUNGE_RATE: return con_.print("Plunge rate  %f\n", r.as<float>());
            case INC_DRILL_CYCLE: return drill_cycle(r.as<inc_drill_cycle>());
            case INC_THREAD: return thread_cycle(r.as<inc_thread>());
            case INC_CYCLE_OFF: return cycle_off();
            case INC_HOLE: return hole(r.as<inc_hole>());
            case INC_HOLE5: return hole5(r.as<inc_hole5>());
            case INC_TOOL_CHANGE: return tool_change(r.as<inc_tool_change>());
            case INC_CVIEW: return view(r.as<affine_matrix>());
            case INC_ROTARY: return rotary(r.as<inc_rotary>());
            case INC_MULTI_ON: return con_.print("Multi on\n");
            case INC_MULTI_OFF: return con_.print("Multi off\n");
            case INC_END_OF_ROW: return con_.print("End of row\n\n");
            case INC_END_OF_FILE: return con_.print("End of file\n\n\n");
            case INC_COMMENT: return text("Comment : ", r.as<std::string>());
            case INC_INLINE: return text("Inline : ", r.as<std::string>());
        }
        // The payload is taken as a string just for its length, whatever it holds.
        con_.print("Type - %d,   Size= %zu ----- skipped\n", r.code, r.as<std::string>().size());
    }

private:
    // Moves are nearly all of a file, so their numbers do not go through printf.
    void point(std::string_view label, const vec3f& p, std::string_view end = "\n") {
        // line_ is a member so that its storage is used again from move to move. The operator +=
        // returns the string itself, so each bracket or comma goes in just before its number: 1,
        // 2.5 and 0 give "(1.000000,2.500000,0.000000)" after the label.
        line_.assign(label);
        append_fixed(line_ += '(', p.x, decimals);
        append_fixed(line_ += ',', p.y, decimals);
        append_fixed(line_ += ',', p.z, decimals);
        con_.out().write(line_.append(")").append(end));
    }

    // Position and axis share a line: the first call ends in a space instead of a line end, and
    // the second has no label.
    void point5(std::string_view label, const inc_point5& move, std::string_view end = "\n") {
        point(label, move.point, " ");
        point("", move.axis, end);
    }

    void arc(const char* sense, const inc_arc& arc) {
        con_.print("Arc %s move\n   Radius: %f\n", sense, arc.radius);
        point("   Center: ", arc.centre);
        point("   End   : ", arc.end);
        point("   Normal: ", arc.normal);
    }

    // The empty end leaves the line open for the depth, which print then finishes.
    void hole(const inc_hole& hole) {
        point("Hole start   ", hole.position, "");
        con_.print("  hole depth %f\n", hole.bottom_z);
    }

    void hole5(const inc_hole5& hole) {
        // The braces build an inc_point5 from the hole's two vectors, so that it lists like a
        // five-axis move.
        point5("Hole 5    ", {hole.position, hole.axis}, "");
        con_.print(" hole depth %f\n", hole.bottom_z);
    }

    // The rate carries no units of its own; they come from the last tool change listed. An inch
    // tool gives "ipm" and a metric one "mmpm"; on a lathe with feed per revolution these become
    // "ipr" and "mmpr". Both conditions are needed, as feed_per_rev_ alone starts out true.
    void feed_rate(float rate) {
        con_.print("Feed rate    %f %s%s\n", rate, inch_ ? "i" : "mm",
                   on_lathe_ && feed_per_rev_ ? "pr" : "pm");
    }

    void drill_cycle(const inc_drill_cycle& cycle) {
        con_.print("Start drill cycle\n");
        con_.print("    Cycle           : %s\n", cycle_name(cycle.cycle));
        con_.print("    Dwell time      : %f\n", cycle.dwell);
        con_.print("    Plunge rate     : %f\n", cycle.plunge_rate);
        con_.print("    Plunge clearance: %f\n", cycle.plunge_clearance);
        con_.print("    Between holes   : %f\n", cycle.between_holes);
        con_.print("    Peck increment  : %f\n", cycle.peck_increment);
        con_.print("    Bore clearance  : %f\n", cycle.bore_clearance);
        con_.print("    Break level     : %f\n", cycle.break_level);
        con_.print("    Initial peck    : %f\n", cycle.initial_peck);
    }

    void thread_cycle(const inc_thread& thread) {
        con_.print("Start lathe thread cycle\n");
        con_.print("    Depth of thread       : %f\n", thread.thread_depth);
        con_.print("    Depth of first pass   : %f\n", thread.first_pass_depth);
        con_.print("    Min. depth of cut     : %f\n", thread.min_cut_depth);
        con_.print("    Pitch of the thread   : %f\n", thread.pitch);
        con_.print("    angle from vertical   : %f\n", thread.angle);
        con_.print("    No. of chamfer threads: %d\n", thread.chamfer_threads);
        con_.print("    No. of spring passes  : %d\n\n", thread.spring_passes);
        // From here on linear moves are labelled as thread moves, until a cycle is cancelled or a
        // new file starts.
        in_thread_ = true;
    }

    void cycle_off() {
        // One record cancels both sorts of cycle, so the state tells which it was. The exchange
        // reads the flag and clears it in one step: after a thread cycle the first cancel says
        // "thread", and another straight after it says "drill".
        con_.print("Cancel %s cycle\n", std::exchange(in_thread_, false) ? "thread" : "drill");
    }

    void cutter(const inc_cutter& cutter) {
        const inc_tool_flags flags = cutter.tool_flags;
        con_.print("\n\nCutter information as stored in the inc file:\n");
        // Only a mill is tested for; any other kind in this record is listed as a drill.
        cutter_kind(cutter, flags.kind() == tool_kind::mill ? "Mill" : "Drill");
        con_.print("    Tool total radius  : %f\n", cutter.total_radius);
        con_.print("    Tool corner radius : %f\n", cutter.corner_radius);
        con_.print("    Tool diff. radius  : %f\n", cutter.diff_radius);
        // This record holds no clearance, only the offset radius that includes it. An offset
        // radius of 0.5 on a tool of radius 0.375 gives 0.125 to leave. The subtraction is done in
        // double.
        cutter_offset(double{cutter.offset_radius} - cutter.total_radius, flags);
        con_.print("\n");
        print_tool_entry(cutter.tool_lib_number, flags.kind());
    }

    void lathe_cutter(const inc_lathe_cutter& cutter) {
        const inc_tool_flags flags = cutter.tool_flags;
        con_.print("\n Cutter information as stored in the inc file :\n\n");
        cutter_kind(cutter, flags.kind() == tool_kind::lathe ? "Lathe" : "Lathe_Drill");
        con_.print("    Tool tip radius    : %f\n", cutter.tip_radius);
        con_.print("    Tool width         : %f\n", cutter.width);
        con_.print("    Tool included angle: %f\n", cutter.included_angle);
        con_.print("    Tool position angle: %f\n", cutter.position_angle);
        // Here the clearance is stored as such, so it needs no subtraction as it does for mills
        // and drills.
        cutter_offset(cutter.clearance, flags);
        con_.print("    Tool orientation   : %d\n", cutter.orientation);
        con_.print("    # sides of insert  : %d\n", cutter.sides);
        con_.print("    turret number      : %d\n\n", cutter.turret);
        print_tool_entry(cutter.tool_lib_number, flags.kind());
    }

    // A template, because the two cutter records are separate types; it needs only that both have
    // tool_lib_number and tool_flags. The caller passes the kind as text, since the two records
    // choose between different names.
    void cutter_kind(const auto& cutter, const char* kind) {
        con_.print("    Tool Library #     : %d\n", cutter.tool_lib_number);
        con_.print("    Tool type          : %s\n", kind);
        con_.print("    Tool material type : %d\n", cutter.tool_flags.material());
    }

    void cutter_offset(double clearance, inc_tool_flags flags) {
        con_.print("    Clearance (leave)  : %f\n", clearance);
        con_.print("    Tip, or Center     : %s\n", flags.to_tip() ? "Tip" : "Center");
    }

    void print_tool_entry(int number, tool_kind kind) {
        if (!tool_library_) return con_.print("Tool library not found.\n");
        on_lathe_ = kind == tool_kind::lathe;
        // Looked up by kind as well as number, so the number in the record does not identify a
        // tool by itself.
        const auto tool = find_tool(*tool_library_, kind, number);
        if (!tool) return con_.print("Tool not found in library.\n");
        con_.print("\nCutter information as stored in the tool library:\n\n");
        print_tool_fields(con_.out(), *tool);
    }

    void tool_change(const inc_tool_change& change) {
        const vec3f& rapid = change.rapid;
        con_.print("Tool change information\n");
        con_.print("    Mat. Library #     : %d\n", change.material());
        con_.print("    Program number     : %d\n", change.program_number);
        con_.print("    Sequence number    : %d\n", change.sequence_number);
        con_.print("    Sequence increment : %d\n", change.sequence_increment);
        con_.print("    Tool number        : %d\n", change.tool_number);
        con_.print("    Tool dia offset    : %d\n", change.dia_offset);
        con_.print("    Tool length offset : %d\n", change.length_offset);
        con_.print("    Coolant type       : %s\n", coolant_name(change.coolant));
        // The surface speed flag counts only on a lathe; elsewhere the speed is listed as RPM even
        // when the flag is set.
        con_.print("    Spindle speed      : %d %s \n", change.spindle_speed,
                   on_lathe_ && change.surface_speed() ? "CSS" : "RPM");
        con_.print("    Rotary axis        : %s\n", rotary_axis_name(change.rotary_axis));
        con_.print("    Rapid x,y,z        : %f,%f,%f\n", rapid.x, rapid.y, rapid.z);
        con_.print("    Units              : %s\n", change.metric() ? "metric" : "inch");
        // Kept for the feed rates that follow, which are listed in these units until the next tool
        // change. A feed rate that stands ahead of its tool change is therefore listed with the
        // units of the tool before.
        feed_per_rev_ = change.feed_per_rev();
        inch_ = !change.metric();
    }

    void view(const affine_matrix& m) {
        con_.print("Construction view\n");
        int number = 0;
        // Rows 0 to 2 are the matrix proper and row 3 is the translation, so a view that only
        // shifts by 5 in X has 5 0 0 as its last row.
        for (const vec3& row : {m.r[0], m.r[1], m.r[2], m.t}) {
            con_.print("  Row %d  %f %f %f\n", number++, row.x, row.y, row.z);
        }
    }

    void rotary(const inc_rotary& rotary) {
        const vec3& base = rotary.base_point;
        const vec3& axis = rotary.axis_vector;
        con_.print("Rotary axis: %s\n",
                   rotary.mode == rotary_mode::indexing ? "Indexing only" : " ");
        // The number of axes is listed only for simultaneous cutting. Any value other than
        // three_axes counts as four.
        if (rotary.mode == rotary_mode::simultaneous) {
            con_.print("Cutting mode : %s\n", rotary.axes == inc_rotary::three_axes
                                                  ? "3 Axis simultaneous"
                                                  : "4 axis simultaneous");
        }
        con_.print("Base point : %f %f %f\n", base.x, base.y, base.z);
        con_.print("Axis vector : %f %f %f\n", axis.x, axis.y, axis.z);
    }

    // Breaks long text at a fixed count of bytes, not at words: 150 bytes make pieces of 70, 70
    // and 10, and 140 make two with no empty third. Each piece goes through up_to_nul by itself,
    // and the label stands only before the first.
    void text(std::string_view label, std::string_view bytes) {
        output_file& out = con_.out();
        out.write(label);
        for (std::size_t at = 0; at < bytes.size(); at += text_line_length) {
            out.write(up_to_nul(bytes.substr(at, text_line_length)));
            out.write("\n");
        }
    }

    console& con_;
    std::optional<std::string> tool_library_;
    std::string line_;
    // The starting values of inch_ and feed_per_rev_ hold until the first tool change of the run.
    bool inch_ = true;
    bool feed_per_rev_ = true;
    bool on_lathe_ = false;
    bool in_thread_ = false;
};

// False when the header is refused or the records turn out incomplete. What was listed before the
// trouble stays in the output.
bool list_file(input_file& input, record_lister& lister, console& con) {
    // Printed ahead of the header check, so that a complaint about the header follows the name of
    // its file.
    con.print("\n Inc file : %s\n", input.name().c_str());
    const auto header = check_inc_header(input, con);
    if (!header) return false;
    con.print(" Version : %hu\n Author  : %s\n Title   : %s\nStart of *.INC file\n",
              header->version, header->author.str().c_str(), header->title.str().c_str());

    lister.start_file();
    // The reader takes over the input after the header check, so the two steps cannot change
    // places.
    inc_reader records(input);
    while (const auto record = records.next()) lister.list(*record);
    // The loop above stops as soon as next yields nothing, whatever the cause; this call settles
    // whether that was a proper end.
    return records.check_complete(con);
}

}  // namespace

int pathdump_main(const arguments& args, console& con) {
    con.print_error("pathdump -- INC processor to read an INC file. Version 4.00\n\n");
    if (args.size() == 1) {
        con.err().write(usage_text);
        return exit_failure;
    }

    configuration config = set_program_dir(args[0]);
    // One lister serves all the files, which is what lets units carry over from one to the next,
    // and the tool library is loaded once.
    record_lister lister(con, load_tool_library(config));
    bool succeeded = true;
    // The first argument is the program itself, already used for its directory.
    for (const std::string& name : std::span(args).subspan(1)) {
        auto input = open_data_file(config, name, inc_files);
        if (!input) {
            con.print_error("Can't open %s: %s", input.name.c_str(), input.error.message().c_str());
        }
        // The order matters: input is dereferenced only when it is open. A failure is remembered
        // while the remaining files are still listed.
        if (!input || !list_file(*input, lister, con)) succeeded = false;
    }
    return exit_status(succeeded);
}

}  // namespace quintor
