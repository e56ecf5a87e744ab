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

}  // namespace

cubic_coefs spline_segment_coefs(const db_spline_node& first, const db_spline_node& second,
                                 std::size_t axis) {
    const double h = first.length;
    return hermite_to_power(first.p[axis], second.p[axis], h * first.t[axis], h * second.t[axis]);
}

patch_coefs hermite_patch_to_power(const db_surf_node& a, const db_surf_node& c,
                                   const db_surf_node& b, const db_surf_node& d) {
    const db_surf_node sa = scaled_to_patch(a, a.hu, a.hv);
    const db_surf_node sb = scaled_to_patch(b, a.hu, b.hv);
    const db_surf_node sc = scaled_to_patch(c, c.hu, a.hv);
    const db_surf_node sd = scaled_to_patch(d, c.hu, b.hv);

    patch_coefs coefs{};
    for (std::size_t k = 0; k < 3; ++k) {
        // The edges v = 0 and v = 1 and the slopes across them, as cubics in u.
        const cubic_coefs edge0 = hermite_to_power(sa.p[k], sb.p[k], sa.u[k], sb.u[k]);
        const cubic_coefs edge1 = hermite_to_power(sc.p[k], sd.p[k], sc.u[k], sd.u[k]);
        const cubic_coefs slope0 = hermite_to_power(sa.v[k], sb.v[k], sa.uv[k], sb.uv[k]);
        const cubic_coefs slope1 = hermite_to_power(sc.v[k], sd.v[k], sc.uv[k], sd.uv[k]);
        for (std::size_t u = 0; u < 4; ++u) {
            const cubic_coefs in_v = hermite_to_power(edge0[u], edge1[u], slope0[u], slope1[u]);
            for (std::size_t v = 0; v < 4; ++v) coefs[16 * k + 4 * v + u] = in_v[v];
        }
    }
    return coefs;
}

}  // namespace quintor::iges_export
