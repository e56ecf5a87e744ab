// cadlwrite: a toolpath file as a CADL program of LINE, ARC, CIRCLE and VIEW statements.

#include <algorithm>
#include <unordered_map>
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
// About 0.26 degrees, as 1 - cos(a) is near a * a / 2.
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
    // Gives 0 to 360: -90 becomes 270, and std::abs turns a negative zero into 0, which would
    // otherwise be printed with a minus.
    return angle < 0 ? angle + full_turn : std::abs(angle);
}

view_arc arc_in_view(const drawn_arc& arc, const cadl_view& view) {
    const db_arc& shape = arc.shape;
    view_arc placed{world_to_frame(shape.center, {.matrix = view.rotation}),
                    angle_in_view(shape.start_dir, view),
                    angle_in_view(vec_reject(arc.end - shape.center, shape.normal), view)};
    // The shape runs counter-clockwise about its normal. Seen from the other side it runs
    // clockwise, so its ends change places: from 90 to 0 becomes from 0 to 90.
    if (vec_dot(view.axis(2), shape.normal) < 0) std::swap(placed.start_angle, placed.end_angle);
    return placed;
}

// The views in the order of their numbers. A toolpath may have as many planes as arcs, so a grid
// over the sizes of the Z axes' coordinates narrows the search.
class view_table {
public:
    // Numbers start at 1. A later add can move the views, so a reference must not be kept across
    // one.
    cadl_view& operator[](int number) { return views_[number - 1]; }

    int add(const mat3& rotation) {
        views_.push_back({rotation});
        const int number = static_cast<int>(views_.size());
        const vec3 z = views_.back().axis(2);
        cells_[key(cell(z.x), cell(z.y), cell(z.z))].push_back({z, number});
        return number;
    }

    // The first view whose Z axis is parallel to the unit vector, either way.
    std::optional<int> find(const vec3& z) const {
        std::optional<int> first;
        // A cell is wider than twice the reach, so at most two are visited per coordinate: a size
        // of 0.03 looks in cells 0 and 1, since 0.025 * 32 is 0.8 and 0.035 * 32 is 1.12. The
        // smallest number is kept, whichever cell it comes from.
        for (int i = cell(z.x, -reach); i <= cell(z.x, reach); ++i) {
            for (int j = cell(z.y, -reach); j <= cell(z.y, reach); ++j) {
                for (int k = cell(z.z, -reach); k <= cell(z.z, reach); ++k) {
                    const auto found = find_in_cell(key(i, j, k), z);
                    if (found) first = std::min(*found, first.value_or(*found));
                }
            }
        }
        return first;
    }

private:
    static constexpr double reach = 0.005;  // no parallel axis is further away
    // Unit vectors whose cosine is c lie sqrt(2 - 2c) apart, so the square of the reach must
    // exceed twice the tolerance: 2.5e-5 against 2e-5.
    static_assert(reach * reach > 2 * parallel_tolerance);
    static constexpr int cells_per_unit = 32;

    static int cell(double coordinate, double offset = 0) {
        // Dropping the sign puts opposite axes into one cell. Axes that differ in the sign of one
        // coordinate share it too, which is why find_in_cell still tests the cosine. The cast cuts
        // towards 0, so taking the reach off a coordinate near 0 gives cell 0 and not -1.
        return static_cast<int>((std::abs(coordinate) + offset) * cells_per_unit);
    }
    // A coordinate of a unit vector gives at most cell 32, which fits into its eight bits.
    static int key(int i, int j, int k) { return i << 16 | j << 8 | k; }

    // A cell lists its views in the order of their numbers.
    std::optional<int> find_in_cell(int cell_key, const vec3& z) const {
        const auto found = cells_.find(cell_key);
        if (found == cells_.end()) return std::nullopt;
        for (const auto& [axis, number] : found->second) {
            if (std::abs(1 - std::abs(vec_dot(axis, z))) < parallel_tolerance) return number;
        }
        return std::nullopt;
    }

    std::vector<cadl_view> views_;
    std::unordered_map<int, std::vector<std::pair<vec3, int>>> cells_;
};

class cadl_canvas final : public canvas {
public:
    explicit cadl_canvas(output_file& output) : output_(output) {
        // The standard views take the first numbers but stay unwritten until an arc uses them.
        for (const mat3& rotation : standard_views) views_.add(rotation);
    }

    bool draw_line(const vec3& from, const vec3& to, int colour) override {
        return write_statement("LINE  ", {from.x, from.y, from.z, to.x, to.y, to.z}, {colour});
    }

    bool draw_arc(const drawn_arc& arc, int colour) override {
        // Stops a NaN before it reaches the cell computation, whose cast to int would be
        // undefined.
        if (!is_finite(arc.shape.normal) || !is_finite(arc.shape.start_dir)) return false;
        const int view = find_or_add_view(arc);
        const auto [c, start, end] = arc_in_view(arc, views_[view]);
        const double radius = arc.shape.radius;
        // A full circle can show up as two equal angles or as 0 and nearly 360, so both are
        // tested: ends of 0 and 359.9995 are 0.0005 from a full turn.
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
        std::optional<int> number = views_.find(z);
        if (!number) {
            view_record frame;
            // The start of the arc becomes the X axis, so in its own view the arc begins at 0
            // degrees, or ends there when it is clockwise and its angles were swapped.
            frame_set_axes(frame, {arc.shape.start_dir, vec_cross(z, arc.shape.start_dir), z});
            number = views_.add(frame.matrix);
        }
        cadl_view& view = views_[*number];
        if (!std::exchange(view.written, true)) {
            output_.print("VIEW %d", *number);
            for (const vec3& row : view.rotation) output_.print(",%f,%f,%f", row.x, row.y, row.z);
            output_.write("\n");
        }
        return *number;
    }

    bool write_statement(std::string_view keyword, std::initializer_list<double> reals,
                         std::initializer_list<int> integers) {
        line_ = keyword;
        for (const double real : reals) {
            // Nothing has been written yet, so a refused statement leaves no part of itself in the
            // output.
            if (!std::isfinite(real)) return false;
            append_fixed(line_, real, decimals);
            line_ += ',';
        }
        for (const int integer : integers) {
            append_integer(line_, integer);
            line_ += ',';
        }
        // Replaces the comma behind the last number, so at least one number must be given.
        line_.back() = '\n';
        output_.write(line_);
        return true;
    }

    output_file& output_;
    view_table views_;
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
    // Closed after an incomplete drawing too, which then shows in the exit status.
    output.close();
    return exit_status(complete);
}

}  // namespace quintor
