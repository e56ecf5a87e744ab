// The entities that are given by coefficients: conic arcs, parametric spline curves and surfaces.

#include <algorithm>
#include <utility>

#include "iges/entities/handlers.h"
#include "iges/entities/nurb_items.h"
#include "iges/entities/support.h"
#include "iges/nurb/conic.h"
#include "iges/nurb/spline_surface.h"

namespace quintor::iges {
namespace {

constexpr int linear_spline_type = 1;

// Those of that many segments; none without a segment, or when the parameters end first.
std::optional<std::vector<double>> read_breakpoints(param_reader& params, int segments) {
    if (segments < 1) return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(segments) + 1;
    std::vector<double> breakpoints = params.read_reals(count);
    if (breakpoints.size() < count) return std::nullopt;
    return breakpoints;
}

bool increases(const std::vector<double>& breakpoints) {
    return std::ranges::adjacent_find(breakpoints, [](double a, double b) {
               return b - a < zero_tol;
           }) == breakpoints.end();
}

// The coefficients of a curve (one row) or a patch (four): all those of x, then y, then z.
template <std::size_t Rows>
std::array<cubic_polynomial, Rows> read_coefficients(param_reader& params, const de_matrix& m) {
    std::array<cubic_polynomial, Rows> rows;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        for (cubic_polynomial& row : rows) {
            for (vec3& coefficient : row) coefficient[axis] = params.read_real_param();
        }
    }
    for (cubic_polynomial& row : rows) {
        for (vec3& coefficient : row) coefficient = xform_vector(coefficient, m);
    }
    rows[0][0] += m.translation;
    return rows;
}

std::optional<spline_segments> read_segments(param_reader& params, const de_matrix& m) {
    params.read_int_param();  // the continuity that the sender claims
    params.read_int_param();  // planar or not
    auto breakpoints = read_breakpoints(params, params.read_int_param());
    if (!breakpoints) return std::nullopt;
    spline_segments curve{std::move(*breakpoints), {}};
    for (std::size_t i = 1; i < curve.breakpoints.size(); ++i) {
        if (params.at_record_end()) return std::nullopt;
        const double h = curve.breakpoints[i] - curve.breakpoints[i - 1];
        curve.segments.push_back(power_to_hermite(read_coefficients<1>(params, m)[0], h));
    }
    return curve;
}

// The terminal point follows the segments, unless the sender has left it out.
db_pline read_linear_spline(param_reader& params, const de_matrix& m,
                            const spline_segments& curve) {
    std::vector<vec3> points;
    for (const cubic_segment& segment : curve.segments) points.push_back(segment.p0);
    points.push_back(params.at_record_end() ? curve.segments.back().p1
                                            : read_coefficients<1>(params, m)[0][0]);
    return make_pline(std::move(points));
}

bool write_run(translation& t, const entity& e, result_list& list, const spline_segments& run) {
    if ((e.obj_flags & (OBJ_TO_NURB | OBJ_BOUNDARY)) == 0) {
        return write_item(t, e, list, run_to_spline(run.segments));
    }
    auto curve = spline_segments_to_nurb(run);
    return curve && write_item(t, e, list, std::move(*curve));
}

std::optional<spline_surface> read_spline_surface(param_reader& params, const de_matrix& m) {
    params.read_int_param();  // how the sender made the patches
    const int patches_u = params.read_int_param();
    const int patches_v = params.read_int_param();
    auto tu = read_breakpoints(params, patches_u);
    auto tv = read_breakpoints(params, patches_v);
    if (!tu || !tv || !increases(*tu) || !increases(*tv)) return std::nullopt;

    // The file has a further row and column of patches, which mean nothing.
    spline_surface surface{std::move(*tu), std::move(*tv), {}};
    for (int i = 0; i <= patches_u; ++i) {
        for (int j = 0; j <= patches_v; ++j) {
            const bool wanted = i < patches_u && j < patches_v;
            if (wanted && params.at_record_end()) return std::nullopt;
            const bicubic_polynomial patch = read_coefficients<4>(params, m);
            if (wanted) surface.patches.push_back(patch);
        }
    }

    params.skip_counted_ints();  // associativities
    params.skip_counted_ints();  // properties
    if (params.at_record_end()) return surface;
    params.parse_error("Alignment error reading surface data\n");
    return std::nullopt;
}

std::optional<db_body> spline_surface_item(const spline_surface& surface, bool linear,
                                           const cfg_settings& settings, unsigned obj_flags) {
    if (settings.convert_to_nurb || (obj_flags & OBJ_TO_NURB) != 0) {
        return spline_surface_to_nurb(surface, display_of(settings));
    }
    if (linear && (obj_flags & OBJ_NO_MESH) == 0) return spline_surface_to_mesh(surface);
    return spline_surface_to_grid(surface, display_of(settings));
}

}  // namespace

bool translate_conic_arc(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || e.matrix_only()) return m.has_value();
    if (!t.params.begin(e.de)) return false;
    conic_arc k;
    for (double* value : {&k.a, &k.b, &k.c, &k.d, &k.e, &k.f, &k.start.z, &k.start.x, &k.start.y,
                          &k.end.x, &k.end.y}) {
        *value = t.params.read_real_param();
    }
    k.end.z = k.start.z;
    write_entity_header(t, e.de, e.attr);

    auto curve = conic_to_nurb(k, local_chain_tol(t.settings, *m));
    if (!curve) return false;
    xform_points(curve->points, *m);
    return write_item(t, e, list, std::move(*curve));
}

bool translate_spline_curve(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || e.matrix_only()) return m.has_value();
    if (!t.params.begin(e.de)) return false;
    const bool linear = t.params.read_int_param() == linear_spline_type;
    write_entity_header(t, e.de, e.attr);
    const auto curve = read_segments(t.params, *m);
    if (!curve) return false;
    if (linear) return write_item(t, e, list, read_linear_spline(t.params, *m, *curve));
    if (!increases(curve->breakpoints)) return false;

    constexpr unsigned in_one_piece = OBJ_TO_NURB | OBJ_NO_SPLIT;
    if ((e.obj_flags & in_one_piece) == in_one_piece || (e.obj_flags & OBJ_BOUNDARY) != 0) {
        return write_run(t, e, list, *curve);
    }
    for (const spline_segments& run : split_into_runs(*curve, t.settings.discont_tol)) {
        if (!write_run(t, e, list, run)) return false;
    }
    return !is_degenerate(curve->segments.back(), t.settings.discont_tol);
}

bool translate_spline_surface(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || e.matrix_only() || !t.params.begin(e.de)) return false;
    const bool linear = t.params.read_int_param() == linear_spline_type;
    const auto surface = read_spline_surface(t.params, *m);
    if (!surface) return false;
    auto body = spline_surface_item(*surface, linear, t.settings, e.obj_flags);
    if (!body) return false;
    if (!write_item(t, e, list, fix_degenerate_surface(std::move(*body), t.settings))) return false;
    log_de_created(t, e.de, list.entries.back(), DB_SURF);
    return true;
}

}  // namespace quintor::iges
