/*
 * Sorts an unordered set of splines into the rows and columns of a grid by testing where they
 * touch, then merges each crossing into one surface node. The sorting relies on the first spline
 * being a row: what crosses it is a column, and the first column then puts the rows in order. Node
 * tangents come from both families and are rescaled from segment parameter to chord length before
 * the surface is built. The twists are a separate step that reads those rescaled tangents and
 * chords, so it has to run on a woven surface.
 */
#include "importers/gridload/mesh.h"

#include <algorithm>

#include "importers/common/spline.h"

namespace quintor {
namespace {

constexpr double meeting_tolerance = 0.0005;
constexpr unsigned mesh_surface_type = 2;

// The splines by their row or column; null while a place is free.
using family = std::vector<const mesh_spline*>;

// Gives the spline the first free place f at which point f of `across` is one of `points`. A
// closed mesh has two places at one point.
bool place(const mesh_spline& spline, std::span<const spline_point> points,
           const mesh_spline& across, family& places) {
    // `across` must have at least as many points as there are places, since f indexes both.
    // sort_splines checks the sizes before it calls.
    for (std::size_t f = 0; f < places.size(); ++f) {
        const auto coincides = [&](const spline_point& own) {
            return vec_length_sq(own.point - across[f].point) <
                   meeting_tolerance * meeting_tolerance;
        };
        if (places[f] == nullptr && std::ranges::any_of(points, coincides)) {
            places[f] = &spline;
            return true;
        }
    }
    return false;
}

bool is_complete(const family& places) { return std::ranges::count(places, nullptr) == 0; }

// Works in two passes. The first fills the columns with splines that cross the first one and sets
// the rest aside; the second orders those as rows. With 4 rows and 5 columns, 5 splines find a
// column and 4 are left, the first among them.
bool sort_splines(std::span<const mesh_spline> splines, family& rows, family& columns) {
    const mesh_spline& first = splines.front();
    if (first.size() != columns.size()) return false;
    family unplaced = {&first};
    for (const mesh_spline& spline : splines.subspan(1)) {
        // Any point of a column may lie on the first spline, as that can be any row of the mesh.
        // In a square mesh the size tells nothing, and the crossing alone decides.
        if (spline.size() != rows.size() || !place(spline, spline, first, columns)) {
            unplaced.push_back(&spline);
        }
    }
    // The next loop dereferences columns.front(), which is null while that place is free.
    if (!is_complete(columns)) return false;
    for (const mesh_spline* row : unplaced) {
        if (row->size() != columns.size()) return false;
        // Only the start of the row is compared, because it must lie on the first column. The
        // index of the point it meets there is its row number.
        if (!place(*row, std::span(*row).first(1), *columns.front(), rows)) return false;
    }
    return is_complete(rows);
}

// Compares axis by axis, which is slightly wider than the distance test in place(): a gap of
// 0.0004 on all three axes is about 0.00069 long, yet agrees here.
bool agree(const vec3& a, const vec3& b) {
    const vec3 gap = a - b;
    return std::max({std::abs(gap.x), std::abs(gap.y), std::abs(gap.z)}) <= meeting_tolerance;
}

// The last node of a row or column takes the chord before it.
void scale_by_chords(std::vector<db_surf_node>& nodes, mesh_size size) {
    const auto point = [&](std::size_t row, std::size_t column) {
        return nodes[row * size.ncols + column].p;
    };
    for (std::size_t row = 0; row < size.nrows; ++row) {
        for (std::size_t column = 0; column < size.ncols; ++column) {
            // With 5 columns, column 4 uses the chord from 3 to 4, as column 3 does. With fewer
            // than 2 columns the unsigned subtraction would wrap round.
            const std::size_t left = std::min(column, size.ncols - 2);
            const std::size_t below = std::min(row, size.nrows - 2);
            db_surf_node& node = nodes[row * size.ncols + column];
            node.hu = vec_distance(point(row, left), point(row, left + 1));
            node.hv = vec_distance(point(below, column), point(below + 1, column));
            // Turns a derivative by the segment's parameter into one by length: a tangent of
            // length 6 over a chord of 3 becomes 2.
            node.u = node.u / node.hu;
            node.v = node.v / node.hv;
        }
    }
}

}  // namespace

std::optional<surface_body> weave_mesh(std::span<const mesh_spline> splines, mesh_size size) {
    family rows(size.nrows);
    family columns(size.ncols);
    if (splines.empty() || !sort_splines(splines, rows, columns)) return std::nullopt;

    std::vector<db_surf_node> nodes;
    nodes.reserve(size.nrows * size.ncols);
    for (std::size_t row = 0; row < size.nrows; ++row) {
        for (std::size_t column = 0; column < size.ncols; ++column) {
            // The same crossing seen from both families. The position is taken from the row; that
            // of the column serves only as a check.
            const spline_point& on_row = (*rows[row])[column];
            const spline_point& on_column = (*columns[column])[row];
            if (!agree(on_row.point, on_column.point)) return std::nullopt;
            nodes.push_back({on_row.point, on_row.tangent, on_column.tangent});
        }
    }
    scale_by_chords(nodes, size);
    surface_body surface = make_surface(size.nrows, size.ncols, std::move(nodes));
    surface.head.form = surface_form(0, 0, 0, mesh_surface_type);
    return surface;
}

void grid_spline(surface_body& surface) {
    const std::size_t ncols = surface.head.ncols;
    for (std::size_t first = 0; first < surface.nodes.size(); first += ncols) {
        const std::span<db_surf_node> row = std::span(surface.nodes).subspan(first, ncols);
        std::vector<vec3> tangents;
        std::vector<double> chords;
        for (const db_surf_node& node : row) {
            tangents.push_back(node.v);
            chords.push_back(node.hu);
        }
        // The last node repeats the chord before it, so its value is dropped: 5 nodes have 4
        // chords.
        chords.pop_back();
        const std::vector<vec3> twists = conspline(tangents, chords);
        for (std::size_t k = 0; k < ncols; ++k) row[k].uv = twists[k];
    }
}

}  // namespace quintor
