#include "iges/nurb/spline_surface.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quintor::iges {
namespace {

constexpr std::size_t cubic_order = 4;

// Of a span's length: what the rounding of a sender's coefficients may do to a speed.
constexpr double span_fit_tolerance = 1e-4;

// The derivatives are those by parameters that run from 0 to 1 over the patch.
struct patch_corner {
    vec3 p;
    vec3 u;
    vec3 v;
    vec3 uv;
};

// Indexed [at the end of u][at the end of v].
using hermite_patch = std::array<std::array<patch_corner, 2>, 2>;

hermite_patch corners_of(const bicubic_polynomial& patch, double du, double dv) {
    // Along the two edges of constant u, the point and its derivative by u are cubics in v.
    std::array<cubic_polynomial, 2> edge;
    std::array<cubic_polynomial, 2> across;
    for (std::size_t j = 0; j < cubic_order; ++j) {
        const cubic_segment in_u = power_to_hermite(patch[j], du);
        edge[0][j] = in_u.p0;
        edge[1][j] = in_u.p1;
        across[0][j] = du * in_u.t0;
        across[1][j] = du * in_u.t1;
    }
    hermite_patch corners;
    for (std::size_t side = 0; side < 2; ++side) {
        const cubic_segment p = power_to_hermite(edge[side], dv);
        const cubic_segment u = power_to_hermite(across[side], dv);
        corners[side] = {{{p.p0, u.p0, dv * p.t0, dv * u.t0}, {p.p1, u.p1, dv * p.t1, dv * u.t1}}};
    }
    return corners;
}

// A grid line as seen from one of the two patches beside it.
struct patch_side {
    std::size_t patch = 0;
    std::size_t end = 0;
};

// The first and the last line have only one patch, which then stands on both sides.
patch_side after(std::size_t line, std::size_t patches) {
    return line < patches ? patch_side{line, 0} : patch_side{patches - 1, 1};
}
patch_side before(std::size_t line) {
    return line > 0 ? patch_side{line - 1, 1} : patch_side{0, 0};
}

struct patch_grid {
    std::size_t m = 0;  // patches in u
    std::size_t n = 0;
    std::vector<hermite_patch> patches;

    const patch_corner& corner(patch_side u, patch_side v) const {
        return patches[u.patch * n + v.patch][u.end][v.end];
    }
    const vec3& node(std::size_t i, std::size_t j) const {
        return corner(after(i, m), after(j, n)).p;
    }
};

patch_grid grid_of(const spline_surface& surface) {
    patch_grid grid{surface.patches_u(), surface.patches_v(), {}};
    for (std::size_t i = 0; i < grid.m; ++i) {
        for (std::size_t j = 0; j < grid.n; ++j) {
            grid.patches.push_back(corners_of(surface.patches[i * grid.n + j],
                                              surface.tu[i + 1] - surface.tu[i],
                                              surface.tv[j + 1] - surface.tv[j]));
        }
    }
    return grid;
}

bool has_degenerate_leading_edge(const patch_grid& grid) {
    const auto degenerate = [&](std::size_t i, std::size_t j) {
        return vec_distance(grid.node(i, j), grid.node(i + 1, j)) < zero_tol ||
               vec_distance(grid.node(i, j), grid.node(i, j + 1)) < zero_tol;
    };
    for (std::size_t i = 0; i < grid.m; ++i) {
        if (degenerate(i, 0)) return true;
    }
    for (std::size_t j = 0; j < grid.n; ++j) {
        if (degenerate(0, j)) return true;
    }
    return false;
}

// Span lengths in one direction, such that the speed per unit of length is the same on both sides
// of each border.
std::vector<double> matched_spans(double first, std::size_t patches, const auto& speed_along) {
    std::vector<double> spans{first};
    for (std::size_t line = 1; line < patches; ++line) {
        const double arriving = speed_along(before(line));
        const double leaving = speed_along(after(line, patches));
        spans.push_back(spans.back() * (arriving > zero_tol ? leaving / arriving : 1));
    }
    return spans;
}

// Whether the speed along one grid line changes at each border as these spans do.
bool spans_fit(const std::vector<double>& spans, const auto& speed_along) {
    for (std::size_t line = 1; line < spans.size(); ++line) {
        const double expected = speed_along(before(line)) * spans[line] / spans[line - 1];
        const double misfit = std::abs(speed_along(after(line, spans.size())) - expected);
        if (misfit > span_fit_tolerance * spans[line]) return false;
    }
    return true;
}

// Indexed [grid line][patch along it].
using line_spans = std::vector<std::vector<double>>;

// A Surface blends the lengths at a patch's corners, so a patch stays the bicubic that it was only
// when all lines of a direction share their spans. Where the speeds do not allow that, each line
// gets spans of its own, which keeps at least the edges of the patches.
std::optional<line_spans> spans_of_lines(std::size_t lines, std::size_t patches,
                                         const auto& first_chord, const auto& speed) {
    const auto along = [&](std::size_t line) {
        return [&speed, line](patch_side side) { return speed(line, side); };
    };
    const std::vector<double> shared = matched_spans(first_chord(0), patches, [&](patch_side side) {
        double sum = 0;
        for (std::size_t line = 0; line < lines; ++line) sum += speed(line, side);
        return sum;
    });
    if (std::ranges::min(shared) < zero_tol) return std::nullopt;

    line_spans spans(lines, shared);
    bool all_fit = true;
    for (std::size_t line = 0; line < lines; ++line) all_fit &= spans_fit(shared, along(line));
    if (all_fit) return spans;
    for (std::size_t line = 0; line < lines; ++line) {
        std::vector<double> own = matched_spans(first_chord(line), patches, along(line));
        if (std::ranges::min(own) >= zero_tol) spans[line] = std::move(own);
    }
    return spans;
}

struct patch_spans {
    line_spans hu;  // of the rows
    line_spans hv;  // of the columns
};

std::optional<patch_spans> init_patch_spans(const patch_grid& grid) {
    if (has_degenerate_leading_edge(grid)) return std::nullopt;
    auto hu = spans_of_lines(
        grid.n + 1, grid.m,
        [&](std::size_t j) { return vec_distance(grid.node(0, j), grid.node(1, j)); },
        [&](std::size_t j, patch_side u) {
            return vec_length(grid.corner(u, after(j, grid.n)).u);
        });
    auto hv = spans_of_lines(
        grid.m + 1, grid.n,
        [&](std::size_t i) { return vec_distance(grid.node(i, 0), grid.node(i, 1)); },
        [&](std::size_t i, patch_side v) {
            return vec_length(grid.corner(after(i, grid.m), v).v);
        });
    if (!hu || !hv) return std::nullopt;
    return patch_spans{std::move(*hu), std::move(*hv)};
}

db_surf_node smooth_patch_tangents(const patch_grid& grid, const patch_spans& spans, std::size_t i,
                                   std::size_t j) {
    const std::vector<double>& hu = spans.hu[j];
    const std::vector<double>& hv = spans.hv[i];
    db_surf_node node{
        .p = grid.node(i, j), .hu = hu[after(i, grid.m).patch], .hv = hv[after(j, grid.n).patch]};
    constexpr double sides = 4;
    for (const patch_side u : {before(i), after(i, grid.m)}) {
        for (const patch_side v : {before(j), after(j, grid.n)}) {
            const patch_corner& corner = grid.corner(u, v);
            node.u += corner.u / (sides * hu[u.patch]);
            node.v += corner.v / (sides * hv[v.patch]);
            node.uv += corner.uv / (sides * hu[u.patch] * hv[v.patch]);
        }
    }
    return node;
}

// Control point (k, l) of a Bezier net follows from the corner that is nearest to it.
vec3 bezier_net_point(const hermite_patch& patch, std::size_t k, std::size_t l) {
    constexpr std::array<double, cubic_order> step = {0, 1.0 / 3, -1.0 / 3, 0};
    const patch_corner& corner = patch[k / 2][l / 2];
    return corner.p + step[k] * corner.u + step[l] * corner.v + step[k] * step[l] * corner.uv;
}

std::vector<double> separate_bezier_knots(const std::vector<double>& breakpoints) {
    std::vector<double> knots;
    for (const double breakpoint : breakpoints) knots.insert(knots.end(), cubic_order, breakpoint);
    return knots;
}

}  // namespace

nsurf_body spline_surface_to_nurb(const spline_surface& surface, display_counts display) {
    const patch_grid grid = grid_of(surface);
    std::vector<vec3> points;
    for (std::size_t iv = 0; iv < cubic_order * grid.n; ++iv) {
        for (std::size_t iu = 0; iu < cubic_order * grid.m; ++iu) {
            const hermite_patch& patch = grid.patches[iu / cubic_order * grid.n + iv / cubic_order];
            points.push_back(bezier_net_point(patch, iu % cubic_order, iv % cubic_order));
        }
    }
    nsurf_body nurb = make_nsurf(cubic_order * grid.m, separate_bezier_knots(surface.tu),
                                 separate_bezier_knots(surface.tv), std::move(points));
    init_nsurf_header(nurb.head, display);
    return nurb;
}

db_lmesh spline_surface_to_mesh(const spline_surface& surface) {
    const patch_grid grid = grid_of(surface);
    std::vector<vec3> points;
    for (std::size_t j = 0; j <= grid.n; ++j) {
        for (std::size_t i = 0; i <= grid.m; ++i) points.push_back(grid.node(i, j));
    }
    return make_lmesh(grid.n + 1, grid.m + 1, std::move(points));
}

std::optional<surface_body> spline_surface_to_grid(const spline_surface& surface,
                                                   display_counts display) {
    const patch_grid grid = grid_of(surface);
    const auto spans = init_patch_spans(grid);
    if (!spans) return std::nullopt;
    std::vector<db_surf_node> nodes;
    for (std::size_t j = 0; j <= grid.n; ++j) {
        for (std::size_t i = 0; i <= grid.m; ++i) {
            nodes.push_back(smooth_patch_tangents(grid, *spans, i, j));
        }
    }
    surface_body body = make_surface(grid.n + 1, grid.m + 1, std::move(nodes));
    body.head.form = surface_form(0, 1, 0, 0);
    body.head.set_display(surface_display(display));
    return body;
}

}  // namespace quintor::iges
