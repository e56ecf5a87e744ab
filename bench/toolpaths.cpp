// Toolpaths as APT text, from which clload makes the toolpath files, and as G-code.

#include <optional>

#include "bench/inputs.h"

namespace quintor::bench {
namespace {

constexpr int moves_per_arc = 10;
constexpr int moves_per_rapid = 200;
// A million moves thus use four tools.
constexpr int moves_per_finishing_tool = 250'000;
constexpr int moves_per_brief_tool = 20;
constexpr int magazine_size = 24;

struct move {
    // The tool to load before this move, or 0 to keep the current one. Real tools therefore count
    // from 1.
    int new_tool = 0;
    bool rapid = false;
    vec3 start;
    vec3 end;
    std::optional<vec3> centre;  // of a level arc, counter-clockwise
};

// Short steps along a rosette on the sheet.
void for_each_move(int count, int moves_per_tool, auto write) {
    dice random;
    double angle = 0;
    // Lives outside the loop because each move starts at the end of the last one.
    move next;
    for (int i = 0; i < count; ++i) {
        angle += random.real(0.005, 0.02);
        const double radius = 6 + 3 * std::sin(0.37 * angle);
        // The right side is built from the old end before it is assigned. Members that are not
        // named return to their defaults, so a tool change or a centre does not carry over to the
        // next move.
        next = {.start = next.end,
                .end = on_sheet(radius * std::cos(angle), radius * std::sin(angle))};
        // Tools come round again after the 24th. At 20 moves a tool, move 460 loads tool 24 and
        // move 480 loads tool 1.
        if (i % moves_per_tool == 0) next.new_tool = i / moves_per_tool % magazine_size + 1;
        next.rapid = next.new_tool != 0 || i % moves_per_rapid == 0;
        // Arcs fall on moves 9, 19, 29 and so on, while rapid moves and tool changes fall on
        // multiples of ten, so no arc is ever rapid.
        if (i % moves_per_arc == moves_per_arc - 1) {
            // A level arc needs both ends at one height. The end is changed before the chord is
            // taken, and the next move starts from it.
            next.end.z = next.start.z;
            const vec3 chord = next.end - next.start;
            // From the middle of the chord, square to it and to its left. That makes both ends
            // equally far from the centre, and the counter-clockwise arc less than a half circle.
            next.centre = next.start + chord / 2 + vec_cross({0, 0, random.real(0.5, 3)}, chord);
        }
        write(next);
    }
}

void write_load(output_file& out, int tool) {
    // Speed and feed follow from the number: tool 3 gets 2300 rpm and a feed of 23.0.
    out.print("PPRINT/TOOL %d\nLOADTL/%d,OSETNO,%d\nSPINDL/RPM,%d,CLW\nCOOLNT/FLOOD\n", tool, tool,
              tool, 2000 + 100 * tool);
    out.print("FEDRAT/IPM,%d.0\n", 20 + tool);
}

void write_goto(output_file& out, const vec3& p) {
    out.print("GOTO/%.4f,%.4f,%.4f\n", p.x, p.y, p.z);
}

void write_circle(output_file& out, const vec3& centre, const vec3& axis, double radius) {
    out.print("CIRCLE/%.4f,%.4f,%.4f,%.6f,%.6f,%.6f,%.4f\n", centre.x, centre.y, centre.z, axis.x,
              axis.y, axis.z, radius);
}

void write_apt(output_file& out, int count, int moves_per_tool) {
    out.write("UNITS/INCHES\nSEQNO/1,INCR,1\n");
    // The order of the statements counts: the tool first, then RAPID and CIRCLE, which apply to
    // the motion that follows, and the GOTO last.
    for_each_move(count, moves_per_tool, [&](const move& m) {
        if (m.new_tool != 0) write_load(out, m.new_tool);
        if (m.rapid) out.write("RAPID\n");
        if (m.centre) write_circle(out, *m.centre, {0, 0, 1}, vec_distance(*m.centre, m.end));
        write_goto(out, m.end);
    });
}

}  // namespace

void write_finishing_apt(output_file& out, int count) {
    write_apt(out, count, moves_per_finishing_tool);
}

void write_many_tools_apt(output_file& out, int count) {
    write_apt(out, count, moves_per_brief_tool);
}

void write_finishing_nc(output_file& out, int count) {
    out.write("O1000\n");
    for_each_move(count, moves_per_finishing_tool, [&](const move& m) {
        if (m.new_tool != 0) out.print("T%d M6\nS3000 M3 M8\n", m.new_tool);
        if (m.centre) {
            const vec3 offset = *m.centre - m.start;
            out.print("G3 X%.4f Y%.4f I%.4f J%.4f\n", m.end.x, m.end.y, offset.x, offset.y);
        } else {
            out.print("G%d X%.4f Y%.4f Z%.4f\n", m.rapid ? 0 : 1, m.end.x, m.end.y, m.end.z);
        }
    });
}

// A line to the start of each quarter circle, and every one in a plane of its own.
void write_tilted_arcs_apt(output_file& out, int count) {
    dice random;
    write_load(out, 1);
    // One pass makes two moves, a line and an arc, so an odd count is exceeded by one.
    for (int i = 0; i < count; i += 2) {
        const vec3 centre = random.point(10);
        const vec3 axis = random.direction();
        // A unit vector square to the axis, so the centre plus the spoke lies on the circle of
        // radius 1.
        const vec3 spoke = vec_normalize(vec_reject(random.direction(), axis), 0);
        write_goto(out, centre + spoke);
        write_circle(out, centre, axis, 1);
        // The cross product turns the spoke a quarter counter-clockwise about the axis: with the
        // axis along z and the spoke along x, the arc ends in the direction of y.
        write_goto(out, centre + vec_cross(axis, spoke));
    }
}

}  // namespace quintor::bench
