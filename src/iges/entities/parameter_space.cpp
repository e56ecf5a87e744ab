#include "iges/entities/parameter_space.h"

#include "iges/entities/nurb_items.h"
#include "iges/entities/process_de.h"
#include "iges/entities/support.h"
#include "iges/evaluate/offset.h"

namespace quintor::iges {
namespace {

// The distinct knots of the natural range, whatever the item's own limits.
std::vector<double> breakpoints(std::span<const double> knots, std::size_t order) {
    const knot_range range = natural_range(knots, order);
    return span_table({range.start, range.end}, knots).subdivided(1);
}

// From the sender's range onto the item's, in proportion at the breakpoints.
parameter_map stretched(interval range, std::vector<double> to) {
    const interval own{to.front(), to.back()};
    std::vector<double> from = to;
    for (double& value : from) value = range.at((value - own.lo) / own.length());
    return {std::move(from), std::move(to)};
}

// The DE that is an entity's parameter, after so many others.
int read_pointer(translation& t, const dir_entry& de, int others) {
    if (!t.params.begin(de)) return 0;
    for (int i = 0; i < others; ++i) t.params.read_real_param();
    return t.params.read_int_param();
}

// The angles that IGES gives a circular arc: counter-clockwise from x in its definition space.
std::optional<interval> arc_angles(translation& t, int de) {
    if (t.directory.de_type(de) != IGES_CIRCULAR_ARC || !t.params.begin(t.directory.read_de(de))) {
        return std::nullopt;
    }
    t.params.read_real_param();  // z
    std::array<vec2, 3> points;  // centre, start, end
    for (vec2& point : points) point = {t.params.read_real_param(), t.params.read_real_param()};
    const auto angle = [&](vec2 p) { return std::atan2(p.v - points[0].v, p.u - points[0].u); };
    const double start = angle(points[1]) + (angle(points[1]) < -uv_tol ? two_pi : 0);
    const double sweep = std::fmod(angle(points[2]) - start + 2 * two_pi, two_pi);
    return interval{start, start + (sweep < smallest_sweep ? two_pi : sweep)};
}

// u of a surface of revolution is the generatrix's own parameter.
std::optional<parameter_map> generatrix_map(translation& t, int curve, const nsurf_body& surface) {
    if (const auto angles = arc_angles(t, curve)) {
        parameter_map map = stretched(*angles, breakpoints(surface.uknots, surface.head.orderu));
        map.radians = 1;
        return map;
    }
    const entity_type type = t.directory.de_type(curve);
    if (type == IGES_LINE || type == IGES_NURB_CURVE || type == IGES_SPLINE_CURVE) {
        return parameter_map{};
    }
    return std::nullopt;
}

// u of a ruled surface or a tabulated cylinder is the share of its curve's range.
std::optional<parameter_map> share_map(translation& t, int curve, const nsurf_body& surface) {
    const auto angles = arc_angles(t, curve);
    if (angles && surface.head.orderu == arc_order) {
        parameter_map map = stretched({0, 1}, breakpoints(surface.uknots, arc_order));
        map.radians = angles->length();
        return map;
    }
    if (t.directory.de_type(curve) == IGES_COMPOSITE_CURVE) return std::nullopt;
    return stretched({0, 1}, {surface.head.startu, surface.head.endu});
}

std::optional<parameter_space> swept_parameters(translation& t, const dir_entry& de,
                                                const nsurf_body& surface) {
    if (de.type == IGES_SURFACE_OF_REVOLUTION) {
        const auto u = generatrix_map(t, read_pointer(t, de, 1), surface);
        if (!u) return std::nullopt;
        const std::vector<double> angles = breakpoints(surface.vknots, arc_order);
        return parameter_space{{*u, parameter_map{angles, angles, 1}}};
    }
    auto u = share_map(t, read_pointer(t, de, 0), surface);
    if (!u) return std::nullopt;
    // The limits of a ruled surface may have been moved in; it runs from 0 to 1 all the same.
    if (de.type == IGES_RULED_SURFACE && u->radians == 0) u = parameter_map{};
    return parameter_space{{*u, parameter_map{}}};
}

std::optional<nsurf_body> nurb_copy(translation& t, int de, const de_matrix& parent,
                                    unsigned flags) {
    auto bodies = translate_to_values(t, de, parent, {}, OBJ_NO_MESH | OBJ_TO_NURB, flags);
    auto* const copy =
        bodies && bodies->size() == 1 ? std::get_if<nsurf_body>(bodies->data()) : nullptr;
    if (!copy) return std::nullopt;
    return std::move(*copy);
}

// The Surface has a node at each breakpoint of the spline surface, and is only close to it between.
std::optional<parameter_space> spline_parameters(translation& t, int de, const de_matrix& parent) {
    const auto copy = nurb_copy(t, de, parent, PD_FORCE | PD_TO_NURB);
    if (!copy) return std::nullopt;
    return parameter_space{{params_2_to_1(breakpoints(copy->uknots, copy->head.orderu)),
                            params_2_to_1(breakpoints(copy->vknots, copy->head.orderv))},
                           surface_handle::open(*copy)};
}

// An offset surface has the parameters of its base.
std::optional<parameter_space> offset_parameters(translation& t, const dir_entry& de,
                                                 const de_matrix& parent) {
    constexpr int before_base = 4;
    const int base_de = read_pointer(t, de, before_base);
    if (t.directory.de_type(base_de) != IGES_NURB_SURFACE) return std::nullopt;
    const auto copy = nurb_copy(t, base_de, parent, PD_FORCE);
    const auto base = copy ? surface_handle::open(*copy) : std::nullopt;
    if (!base) return std::nullopt;
    return parameter_space{
        {params_2_to_1(offset_grid(*base, along_u)), params_2_to_1(offset_grid(*base, along_v))}};
}

}  // namespace

std::optional<parameter_space> sender_parameters(translation& t, int de, const de_matrix& parent,
                                                 const db_body& item) {
    const dir_entry entry = t.directory.read_de(de);
    const auto* const nurb = std::get_if<nsurf_body>(&item);
    switch (entry.type) {
        case IGES_NURB_SURFACE: return parameter_space{};
        case IGES_SPLINE_SURFACE:
            return nurb ? parameter_space{} : spline_parameters(t, de, parent);
        case IGES_RULED_SURFACE:
        case IGES_SURFACE_OF_REVOLUTION:
        case IGES_TABULATED_CYLINDER: return swept_parameters(t, entry, *nurb);
        case IGES_OFFSET_SURFACE: return offset_parameters(t, entry, parent);
        default: return std::nullopt;
    }
}

}  // namespace quintor::iges
