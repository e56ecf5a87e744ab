// Follows the tool through a toolpath file and draws its way, in colours, on a canvas.
#pragma once

#include "platform/console.h"
#include "toolpath/drawing/options.h"
#include "toolpath/format/incgeom.h"

namespace quintor {

struct drawn_arc {
    db_arc shape;    // counter-clockwise about its own normal
    vec3 end;        // as recorded
    bool clockwise;  // then the recorded normal is the opposite of the shape's
};

// Each call says whether the format could hold the thing; if not, nothing of it is written.
class canvas {
public:
    virtual ~canvas() = default;

    [[nodiscard]] virtual bool draw_line(const vec3& from, const vec3& to, int colour) = 0;
    [[nodiscard]] virtual bool draw_arc(const drawn_arc& arc, int colour) = 0;

    // Only for a style that shows holes.
    [[nodiscard]] virtual bool draw_hole(const vec3& /*position*/, int /*colour*/) { return false; }
};

// What a drawing shows besides lines, arcs and rotary axes.
struct drawing_style {
    bool holes = false;
    bool tool_axes = false;
    bool gap_at_tool_change = false;  // no line leads to a tool's first point
};

// Draws from the input's header to its end. False, after a message, when the header is bad (the
// records are drawn all the same), a record could not be drawn or the last one is cut short.
[[nodiscard]] bool draw_inc_records(input_file& input, const draw_options& options,
                                    const drawing_style& style, canvas& target, console& con);

}  // namespace quintor
