// cadlwrite: a toolpath file as a CADL program of LINE, ARC, CIRCLE and VIEW statements.

#include <algorithm>
#include <utility>

#include "platform/numbers.h"
#include "toolpath/drawing/tracer.h"
#include "util/cfgfile.h"

namespace quintor {
namespace {

constexpr std::string_view usage_text =
    "usage: cadlwrite [-b base] [-a alt] [-r rapid] [-n normal] [-w] incfile [outfile]\n"
    "\n"
    "   base, alt, rapid and normal are color numbers between 0 and 15\n"
    "   -w to convert to world coordinates (instead of machine)\n";

constexpr int decimals = 6;
constexpr double parallel_tolerance = 1e-5;  // of the cosine between a normal and a view's Z axis
constexpr double circle_tolerance = 0.001;   // degrees
constexpr double full_turn = 360;

// CADL knows arcs only in the XY plane of a view, running counter-clockwise.
struct cadl_view {
    mat3 rotation;  // its columns are the view's axes
    bool written = false;

    vec3 axis(std::size_t k) const { return mat3_get_column(rotation, k); }
};

struct view_arc {
    vec3 centre;
    double start_angle;  // degrees
    double end_angle;
};

double angle_in_view(const vec3& direction, const cadl_view& view) {
    const vec3 x = view.axis(0);
    const double sine = vec_dot(vec_cross(x, direction), view.axis(2));
    const double angle = to_degrees(std::atan2(sine, vec_dot(direction, x)));
    return angle < 0 ? angle + full_turn : std::abs(angle);
}

view_arc arc_in_view(const drawn_arc& arc, const cadl_view& view) {
    const db_arc& shape = arc.shape;
    view_arc placed{world_to_frame(shape.center, {.matrix = view.rotation}),
                    angle_in_view(shape.start_dir, view),
                    angle_in_view(vec_reject(arc.end - shape.center, shape.normal), view)};
    if (vec_dot(view.axis(2), shape.normal) < 0) std::swap(placed.start_angle, placed.end_angle);
    return placed;
}

class cadl_canvas final : public canvas {
public:
    explicit cadl_canvas(output_file& output) : output_(output) {
        for (const mat3& rotation : standard_views) views_.push_back({rotation});
    }

    bool draw_line(const vec3& from, const vec3& to, int colour) override {
        return write_statement("LINE  ", {from.x, from.y, from.z, to.x, to.y, to.z}, {colour});
    }

    bool draw_arc(const drawn_arc& arc, int colour) override {
        if (!is_finite(arc.shape.normal) || !is_finite(arc.shape.start_dir)) return false;
        const int view = find_or_add_view(arc);
        const auto [c, start, end] = arc_in_view(arc, views_[view - 1]);
        const double radius = arc.shape.radius;
        if (arc.shape.angle == two_pi || std::abs(end - start) < circle_tolerance ||
            std::abs(end - start - full_turn) < circle_tolerance) {
            return write_statement("CIRCLE ", {c.x, c.y, c.z, radius}, {view, colour});
        }
        return write_statement("ARC  ", {c.x, c.y, c.z, radius, start, end}, {view, colour});
    }

private:
    // The number, from 1, of a view in the arc's plane; it is defined before its first use.
    int find_or_add_view(const drawn_arc& arc) {
        const vec3 z = arc.clockwise ? -arc.shape.normal : arc.shape.normal;
        auto view = std::ranges::find_if(views_, [&](const cadl_view& candidate) {
            return std::abs(1 - std::abs(vec_dot(candidate.axis(2), z))) < parallel_tolerance;
        });
        if (view == views_.end()) {
            view_record frame;
            frame_set_axes(frame, {arc.shape.start_dir, vec_cross(z, arc.shape.start_dir), z});
            view = views_.insert(view, {frame.matrix});
        }
        const int number = static_cast<int>(view - views_.begin()) + 1;
        if (!std::exchange(view->written, true)) {
            output_.print("VIEW %d", number);
            for (const vec3& row : view->rotation) output_.print(",%f,%f,%f", row.x, row.y, row.z);
            output_.write("\n");
        }
        return number;
    }

    bool write_statement(std::string_view keyword, std::initializer_list<double> reals,
                         std::initializer_list<int> integers) {
        line_ = keyword;
        for (const double real : reals) {
            if (!std::isfinite(real)) return false;
            append_fixed(line_, real, decimals);
            line_ += ',';
        }
        for (const int integer : integers) {
            append_integer(line_, integer);
            line_ += ',';
        }
        line_.back() = '\n';
        output_.write(line_);
        return true;
    }

    output_file& output_;
    std::vector<cadl_view> views_;
    std::string line_;
};

}  // namespace

int cadlwrite_main(const arguments& args, console& con) {
    con.print_error("cadlwrite-Cadkey cdl line post processor. Version 3.97\n");
    const auto options = read_draw_options(args, "vb:a:r:n:s:w", con);
    if (!options) exit_program(exit_failure, std::string(usage_text));

    configuration config = set_program_dir(args[0]);
    input_file input = opened_or_exit(con, open_data_file(config, options->files[0], inc_files));
    const std::string name = output_file_name(config, options->files, cdl_files);
    output_file output = opened_or_exit(con, output_file::create(name, {&input.source()}));

    cadl_canvas program(output);
    constexpr drawing_style style{.tool_axes = true, .gap_at_tool_change = true};
    const bool complete = draw_inc_records(input, *options, style, program, con);
    output.close();
    return exit_status(complete);
}

}  // namespace quintor
