#include "export/igeswrite/dsncalc.h"

namespace quintor::iges_export {
namespace {

// The cubic with the values p0 and p1 and the slopes t0 and t1 at 0 and 1.
constexpr cubic_coefs hermite_to_power(double p0, double p1, double t0, double t1) {
    return {p0, t0, 3 * (p1 - p0) - 2 * t0 - t1, 2 * (p0 - p1) + t0 + t1};
}

// The node with its derivatives by the parameters of a patch that has these span lengths there.
db_surf_node scaled_to_patch(const db_surf_node& node, double hu, double hv) {
    hu = std::abs(hu);
    hv = std::abs(hv);
    return {node.p, hu * node.u, hv * node.v, hu * hv * node.uv, 1, 1};
}

// The corners of a patch with their derivatives by its own parameters.
struct patch_corners {
    db_surf_node a, b, c, d;

    // The edges v = 0 and v = 1 in coordinate k, as cubics in u.
    std::array<cubic_coefs, 2> edges(std::size_t k) const {
        return {hermite_to_power(a.p[k], b.p[k], a.u[k], b.u[k]),
                hermite_to_power(c.p[k], d.p[k], c.u[k], d.u[k])};
    }
};

// Each edge takes the span length of the node where it starts.
patch_corners scaled_corners(const db_surf_node& a, const db_surf_node& c, const db_surf_node& b,
                             const db_surf_node& d) {
    return {scaled_to_patch(a, a.hu, a.hv), scaled_to_patch(b, a.hu, b.hv),
            scaled_to_patch(c, c.hu, a.hv), scaled_to_patch(d, c.hu, b.hv)};
}

}  // namespace

cubic_coefs spline_segment_coefs(const db_spline_node& first, const db_spline_node& second,
                                 std::size_t axis) {
    const double h = std::abs(first.length);
    return hermite_to_power(first.p[axis], second.p[axis], h * first.t[axis], h * second.t[axis]);
}

patch_coefs hermite_patch_to_power(const db_surf_node& a, const db_surf_node& c,
                                   const db_surf_node& b, const db_surf_node& d) {
    const patch_corners s = scaled_corners(a, c, b, d);
    patch_coefs coefs{};
    for (std::size_t k = 0; k < 3; ++k) {
        // The edges and the slopes across them, as cubics in u.
        const auto [edge0, edge1] = s.edges(k);
        const cubic_coefs slope0 = hermite_to_power(s.a.v[k], s.b.v[k], s.a.uv[k], s.b.uv[k]);
        const cubic_coefs slope1 = hermite_to_power(s.c.v[k], s.d.v[k], s.c.uv[k], s.d.uv[k]);
        for (std::size_t u = 0; u < 4; ++u) {
            const cubic_coefs in_v = hermite_to_power(edge0[u], edge1[u], slope0[u], slope1[u]);
            for (std::size_t v = 0; v < 4; ++v) coefs[16 * k + 4 * v + u] = in_v[v];
        }
    }
    return coefs;
}

patch_coefs ruled_patch_to_power(const db_surf_node& a, const db_surf_node& c,
                                 const db_surf_node& b, const db_surf_node& d) {
    const patch_corners s = scaled_corners(a, c, b, d);
    patch_coefs coefs{};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto [edge0, edge1] = s.edges(k);
        for (std::size_t u = 0; u < 4; ++u) {
            coefs[16 * k + u] = edge0[u];
            coefs[16 * k + 4 + u] = edge1[u] - edge0[u];
        }
    }
    return coefs;
}

}  // namespace quintor::iges_export
