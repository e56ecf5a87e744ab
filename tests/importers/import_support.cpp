/*
 * Runs an importer in a fresh sandbox and evaluates the curves and surfaces it wrote,
 * independently of the importers' own arithmetic. run_import hands back the console result, the
 * parsed design and its raw bytes together. Both point_at functions weight the poles with the
 * values from basis, so they share its condition that the parameter lies below the last knot.
 */
#include "importers/import_support.h"

namespace quintor::test {
namespace {

// The value of every basis function; u lies below the last knot.
std::vector<double> basis(const std::vector<double>& knots, std::size_t order, double u) {
    std::vector<double> n(knots.size() - 1);
    // The intervals are half open, so exactly one of them holds u, and at the last knot none
    // would.
    for (std::size_t i = 0; i < n.size(); ++i) n[i] = knots[i] <= u && u < knots[i + 1] ? 1 : 0;
    for (std::size_t k = 1; k < order; ++k) {
        const auto rise = [&](std::size_t i) {
            // Repeated knots would give 0 / 0; the function concerned is zero there, so any finite
            // factor will do.
            return knots[i + k] > knots[i] ? (u - knots[i]) / (knots[i + k] - knots[i]) : 0;
        };
        for (std::size_t i = 0; i + 1 < n.size(); ++i) {
            // Going upwards, n[i + 1] still has its value of the previous order. Each pass drops
            // one entry: 11 knots start with 10 and leave 7 at order 4.
            n[i] = rise(i) * n[i] + (1 - rise(i + 1)) * n[i + 1];
        }
        n.pop_back();
    }
    return n;
}

}  // namespace

std::vector<int> imported::types() const {
    std::vector<int> list;
    for (const db_item& item : items) list.push_back(item.header.type);
    return list;
}

imported run_import(arguments command, std::string_view text) {
    const sandbox box;
    box.write("part.txt", text);
    command.emplace_back("part.txt");
    const run_result result = box.run(command);
    if (!box.exists("part.dsn")) return {result, {}, {}};
    const std::string bytes = box.read("part.dsn");
    return {result, read_design(bytes), bytes};
}

std::string report_row(const char* kind, int translated, int discarded) {
    return format_text("\n %-8s      %5d          %5d\n", kind, translated, discarded);
}

vec3 point_at(const ncurve_body& curve, double u) {
    const std::vector<double> n = basis(curve.knots, curve.head.order, u);
    vec3 sum;
    for (std::size_t i = 0; i < n.size(); ++i) sum += n[i] * curve.points.at(i);
    return sum;
}

vec3 point_at(const nsurf_body& surface, double u, double v) {
    const std::vector<double> nu = basis(surface.uknots, surface.head.orderu, u);
    const std::vector<double> nv = basis(surface.vknots, surface.head.orderv, v);
    vec3 sum;
    for (std::size_t i = 0; i < surface.points.size(); ++i) {
        // The u index runs fastest: with 4 poles along u, point 6 has u index 2 and v index 1.
        sum += nu.at(i % nu.size()) * nv.at(i / nu.size()) * surface.points[i];
    }
    return sum;
}

vec3 hermite(const vec3& p0, const vec3& d0, const vec3& p1, const vec3& d1, double t) {
    const double s = 1 - t;
    return s * s * ((1 + 2 * t) * p0 + t * d0) + t * t * ((1 + 2 * s) * p1 - s * d1);
}

}  // namespace quintor::test
