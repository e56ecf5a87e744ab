/*
 * Builds bodies and items whose counts, ranges and flags are worked out from the arrays passed in.
 * A body is made first, and make_item then derives the header from it. These functions report no
 * error, so a caller learns of bad sizes from is_sound.
 */
#include "dsn/format/items.h"

#include <algorithm>
#include <utility>

#include "platform/numbers.h"

namespace quintor {
namespace {

// A size that does not fit becomes 0, and so disagrees with its array.
std::uint16_t count_of(std::size_t size) { return fit<std::uint16_t>(size).value_or(0); }

// The knots from which and up to which a B-spline is defined.
std::pair<double, double> natural_range(const std::vector<double>& knots, std::size_t npts) {
    // Too few knots would make the index below wrap. For 4 points and the knots 0, 0, 0, 0, 1, 1,
    // 1, 1 the result is knots[3] and knots[4], so 0 to 1.
    if (knots.size() <= npts) return {0, 0};
    return {knots[knots.size() - npts - 1], knots[npts]};
}

// Supplies unit weights where there are none, and returns the flag that says which it was.
std::uint16_t complete_weights(std::vector<double>& weights, std::size_t count) {
    if (!weights.empty()) return DB_RATIONAL;
    weights.assign(count, 1.0);
    return 0;
}

}  // namespace

const char* db_type_name(db_type type) {
    constexpr std::array names = {"Unknown", "Point",     "Line",       "Polyline",    "Line Mesh",
                                  "Surface", "Layer",     "Arc",        "Spline",      "View",
                                  "Tool",    "Composite", "NURB Curve", "NURB Surface"};
    return names[type < names.size() ? type : DB_UNKNOWN];
}

db_item make_item(db_body body, std::uint8_t layer, std::uint8_t color) {
    db_gen_header header{static_cast<db_type>(body.index()), 0, layer, color};
    // The reader takes the intersection block only when this flag is set, so it must agree with
    // the body.
    if (const auto* spline = std::get_if<spline_body>(&body); spline && spline->inter) {
        header.flags = DB_HAS_INTER;
    }
    // A View's number replaces the layer and color given: 258 is 0x0102, so layer becomes 2 and
    // color 1.
    if (const auto* view = std::get_if<view_record>(&body)) {
        header.layer = static_cast<std::uint8_t>(view->number & 0xFF);
        header.color = static_cast<std::uint8_t>(view->number >> 8);
    }
    return {header, std::move(body)};
}

db_pline make_pline(std::vector<vec3> points) {
    // The braces evaluate from left to right, so the size is taken before the move empties the
    // vector.
    return {count_of(points.size()), std::move(points)};
}

db_lmesh make_lmesh(std::size_t rows, std::size_t cols, std::vector<vec3> points) {
    return {count_of(rows), count_of(cols), std::move(points)};
}

surface_body make_surface(std::size_t nrows, std::size_t ncols, std::vector<db_surf_node> nodes) {
    db_surf head{.nrows = count_of(nrows), .ncols = count_of(ncols)};
    head.endu = head.ncols - 1.0;
    head.endv = head.nrows - 1.0;
    return {head, std::move(nodes)};
}

spline_body make_spline(std::vector<db_spline_node> nodes) {
    db_spline head{.npts = count_of(nodes.size())};
    head.end = head.npts - 1.0;
    return {head, std::move(nodes), std::nullopt};
}

ncurve_body make_ncurve(std::vector<double> knots, std::vector<vec3> points,
                        std::vector<double> weights) {
    // With 8 knots and 4 points the order is 4. With fewer knots than points the difference wraps,
    // does not fit and becomes 0.
    db_ncurve head{count_of(knots.size() - points.size()), count_of(points.size())};
    std::tie(head.startu, head.endu) = natural_range(knots, points.size());
    head.flag1 = complete_weights(weights, points.size());
    return {head, std::move(knots), std::move(points), std::move(weights)};
}

nsurf_body make_nsurf(std::size_t nptsu, std::vector<double> uknots, std::vector<double> vknots,
                      std::vector<vec3> points, std::vector<double> weights) {
    // The maximum prevents a division by zero. 12 points with 4 along u give 3 along v; 13 also
    // give 3, and the array is then one too long for its counts.
    const std::size_t nptsv = points.size() / std::max<std::size_t>(nptsu, 1);
    db_nsurf head{count_of(uknots.size() - nptsu), count_of(vknots.size() - nptsv), count_of(nptsu),
                  count_of(nptsv)};
    std::tie(head.startu, head.endu) = natural_range(uknots, nptsu);
    std::tie(head.startv, head.endv) = natural_range(vknots, nptsv);
    head.flag1 = complete_weights(weights, points.size());
    return {head, std::move(uknots), std::move(vknots), std::move(points), std::move(weights)};
}

void set_old_layout(db_surf& head) {
    constexpr double margin = 1e-8;
    head.startu1 = head.startu - margin;
    head.startv1 = head.startv - margin;
    // Version 301 keeps the display settings in this place, so the call overwrites what
    // set_display stored.
    head.endu1 = head.endu + margin;
    head.endv1 = head.endv + margin;
}

void set_old_layout(db_spline& head) {
    head.start1 = head.start;
    head.end1 = head.end;
}

}  // namespace quintor
