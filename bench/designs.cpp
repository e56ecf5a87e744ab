// Design files, from which igeswrite also makes the IGES files without faces.

#include <algorithm>

#include "bench/inputs.h"
#include "dsn/format/writer.h"
#include "platform/fatal.h"

namespace quintor::bench {
namespace {

// Random places lie within this distance of the origin along each axis.
constexpr double part_size = 100;
constexpr std::size_t cubic_order = 4;
constexpr std::size_t curve_points = 12;
constexpr int colours = 16;

using body_maker = db_body (*)(dice&);

// The knots of a clamped cubic with unit steps: each end value stands four times. Six points give
// the ten knots 3 3 3 3 4 5 6 6 6 6. There have to be at least four points.
std::vector<double> cubic_knots(std::size_t points) {
    std::vector<double> knots;
    for (std::size_t i = 0; i < points + cubic_order; ++i) {
        knots.push_back(static_cast<double>(std::clamp(i, cubic_order - 1, points)));
    }
    return knots;
}

// Each point lies within 2 of the one before along each axis, so the curves stay short wherever
// they start.
std::vector<vec3> wandering_points(dice& random) {
    std::vector<vec3> points = {random.point(part_size)};
    while (points.size() < curve_points) points.push_back(points.back() + random.point(2));
    return points;
}

db_body point(dice& random) { return db_point{random.point(part_size)}; }

db_body line(dice& random) {
    const vec3 start = random.point(part_size);
    return db_line{start, start + random.point(10)};
}

db_body arc_about(const vec3& normal, dice& random) {
    // vec_reject takes away the part along the normal, which leaves a start direction in the plane
    // of the arc.
    const vec3 start = vec_normalize(vec_reject(random.direction(), normal), 0);
    // Braces evaluate their items from left to right, which fixes the order of the draws. As
    // arguments of a function call they could come in any order, and the bytes could differ
    // between compilers.
    return db_arc{random.point(part_size), normal, start, random.real(0.2, 6), random.real(1, 20)};
}

db_body level_arc(dice& random) { return arc_about({0, 0, 1}, random); }
db_body tilted_arc(dice& random) { return arc_about(random.direction(), random); }
db_body polyline(dice& random) { return make_pline(wandering_points(random)); }

db_body spline(dice& random) {
    std::vector<db_spline_node> nodes;
    for (const vec3& p : wandering_points(random)) nodes.push_back({p, random.direction(), 1});
    return make_spline(std::move(nodes));
}

db_body curve(dice& random) {
    return make_ncurve(cubic_knots(curve_points), wandering_points(random));
}

db_body surface(dice& random) { return bicubic_surface(6, random); }

// The makers take turns.
void write_design(output_file& out, int count, const std::vector<body_maker>& makers) {
    // A new engine with the default seed for each file, so its contents do not depend on which
    // files were written before.
    dice random;
    db_writer writer(out, {});
    // Maker, layer and colour each cycle with their own period. With ten makers, item 23 comes
    // from makers[3] and has colour 7.
    for (int i = 0; i < count; ++i) {
        const db_item item = make_item(makers[i % makers.size()](random),
                                       static_cast<std::uint8_t>(i % db_layer_count),
                                       static_cast<std::uint8_t>(i % colours));
        if (!writer.write(item)) fatal("Item %d of %s is not sound.\n", i, out.name().c_str());
    }
}

}  // namespace

// The control points go row by row, with x running fastest. The unequal weights make the surface
// truly rational. A size of 6 gives 36 points and ten knots in each direction; cubic_knots() needs
// a size of at least 4.
nsurf_body bicubic_surface(std::size_t size, dice& random) {
    const vec3 corner = random.point(part_size);
    std::vector<vec3> points;
    std::vector<double> weights;
    for (std::size_t row = 0; row < size; ++row) {
        for (std::size_t column = 0; column < size; ++column) {
            points.push_back(on_sheet(corner.x + static_cast<double>(column),
                                      corner.y + static_cast<double>(row)));
            weights.push_back(random.real(0.8, 1.2));
        }
    }
    return make_nsurf(size, cubic_knots(size), cubic_knots(size), points, weights);
}

void write_mixed_design(output_file& out, int count) {
    // The repeated makers set the mix: of ten items in a row, three are lines, two are level arcs,
    // and the other five makers supply one each.
    write_design(out, count,
                 {point, line, line, level_arc, line, level_arc, polyline, spline, curve, surface});
}

void write_wireframe_design(output_file& out, int count) {
    write_design(out, count, {line, level_arc});
}

void write_tilted_arcs_design(output_file& out, int count) {
    write_design(out, count, {tilted_arc});
}

}  // namespace quintor::bench
