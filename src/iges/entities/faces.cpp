// Planes, offset surfaces and trimmed surfaces.

#include "iges/entities/boundaries.h"
#include "iges/entities/handlers.h"
#include "iges/entities/nurb_items.h"
#include "iges/entities/process_de.h"
#include "iges/entities/support.h"
#include "iges/evaluate/offset.h"
#include "iges/geometry/vectors.h"

namespace quintor::iges {
namespace {

constexpr int bounded_plane_form = 1;
constexpr double farthest_plane = 10000;  // that is translated for its own sake

struct plane_entity {
    view_record frame;  // its xy plane, with the display point as the origin
    int boundary = 0;
    double distance = 0;  // from the origin of its definition space
};

// The coefficients and the constant describe the plane A x + B y + C z = D. The reads must keep
// this order, as each takes the next parameter of the record. Null when the coefficients have no
// direction or the distance is not finite.
std::optional<plane_entity> read_plane(translation& t, const dir_entry& de, const de_matrix& m) {
    if (!t.params.begin(de)) return std::nullopt;
    const vec3 coefficients = t.params.read_point();
    const double constant = t.params.read_real_param();
    const int boundary = t.params.read_int_param();
    vec3 point = t.params.read_point();
    t.params.read_real_param();  // the size of the symbol

    const auto normal = vec_unit(coefficients, zero_tol);
    if (!normal) {
        t.con.print("Invalid data for a plane.\n");
        return std::nullopt;
    }
    // Dividing by the length of the coefficients makes the constant a signed distance along the
    // unit normal: (0, 0, 2) with 10 gives 5.
    const double distance = constant / vec_length(coefficients);
    if (!std::isfinite(distance)) return std::nullopt;
    // A display point off the plane gives way to the plane's point nearest the origin: with the
    // normal (0, 0, 1) and a distance of 5, (3, 4, 0) becomes (0, 0, 5).
    if (std::abs(vec_dot(*normal, point) - distance) > zero_tol) point = distance * *normal;

    const vec3 z = vec_normalize(xform_vector(*normal, m), 0);
    const vec3 x = perpendicular(z);
    plane_entity result{.boundary = boundary, .distance = std::abs(distance)};
    frame_set_axes(result.frame, {x, vec_cross(z, x), z});
    // The origin is kept in the frame's own coordinates, so the axes must be set before it.
    result.frame.origin = world_to_frame_vector(xform_point(point, m), result.frame);
    return result;
}

// The curve of a plane that is bounded, as the boundary of a face.
std::optional<boundary_source> own_boundary(translation& t, const dir_entry& de,
                                            const plane_entity& plane, const de_matrix& m,
                                            const entity_attr& attr) {
    if (de.form != bounded_plane_form || !t.directory.de_is_curve(plane.boundary))
        return std::nullopt;
    return boundary_source{.xyz_curve = plane.boundary, .matrix = m, .attr = attr};
}

// All that read_face takes from the record, gathered before anything else is translated, because
// other entities begin the same t.params on their own records. The holes never include a 0.
struct face_entity {
    int surface = 0;
    int outer = 0;  // 0 when that is the surface's own edge
    std::vector<int> holes;
};

std::optional<face_entity> read_face(translation& t, const dir_entry& de) {
    if (!t.params.begin(de)) return std::nullopt;
    face_entity face{t.params.read_int_param()};
    const bool has_outer = t.params.read_int_param() != 0;
    const int hole_count = t.params.read_int_param();
    face.outer = t.params.read_int_param();
    if (!t.params.can_hold(hole_count)) {
        t.con.print("Out of memory, unable to allocate trim surfs.\n");
        return std::nullopt;
    }
    for (int i = 0; i < hole_count; ++i) {
        // Taken before the read, which moves on. A 0 within the record skips one hole and the rest
        // are still read; a 0 from beyond its end stops the loop, however large the count.
        const bool listed = !t.params.at_record_end();
        const int hole = t.params.read_int_param();
        if (hole != 0) {
            face.holes.push_back(hole);
            continue;
        }
        t.debug.dbg_print(2, "Trim surface %d has 0 as boundary number for hole #%d\n", de.number,
                          i);
        if (!listed) break;
    }
    if (t.params.overflowed()) return std::nullopt;
    // Without the flag the surface's own edge bounds the face, so a curve named all the same goes
    // to consume_de and face.outer becomes 0.
    if (!has_outer) consume_de(t, std::exchange(face.outer, 0));
    return face;
}

// A plane has no extent of its own, and takes that of the face's outer boundary. Where the face
// names none, the plane's own curve serves.
bool translate_plane_base(translation& t, trim_context& ctx, const face_entity& face) {
    const dir_entry de = t.directory.read_de(face.surface);
    const auto m = compose_de_matrix(t, ctx.matrix, de.matrix);
    const auto plane = m ? read_plane(t, de, *m) : std::nullopt;
    bool made = false;
    if (plane) {
        const auto own = own_boundary(t, de, *plane, *m, inherit_attributes(ctx.face));
        // A named outer boundary is only read here, for its size; translate_trimmed_surface adds
        // it later. With no boundary at all, no plane is made.
        const auto outer = face.outer != 0 ? read_boundary_params(t, ctx, face.outer) : own;
        made = outer && trim_new_plane(t, ctx, plane->frame, *outer);
        // The plane's own curve must be added here, since the caller adds an outer boundary only
        // when the face names one.
        if (own && face.outer == 0) translate_boundary_curves(t, ctx, *own, false);
        if (own) consume_de(t, own->xyz_curve);
    }
    count_and_mark(t, de, made);
    return made;
}

// A flat base far larger than its face costs the receiver precision: a plane that fits replaces it.
void resize_planar_base(translation& t, trim_context& ctx, const face_entity& face) {
    const vec2 size = plane_extents(ctx.target->surface());
    if (std::max(size.u, size.v) <= t.settings.max_plane_size) return;
    // The new plane has parameters of its own, so each boundary needs a curve in space to be
    // placed on it. If one lacks that, the old base stays.
    const auto in_space = [&](int de) {
        auto source = read_boundary_params(t, ctx, de);
        return source && t.directory.de_is_curve(source->xyz_curve) ? source : std::nullopt;
    };
    const auto outer = in_space(face.outer);
    if (!outer ||
        !std::ranges::all_of(face.holes, [&](int de) { return in_space(de).has_value(); })) {
        return;
    }
    // trim_new_plane changes ctx.surface, so the old address is saved first. The old base is
    // deleted only once its replacement exists.
    const db_link replaced = ctx.surface;
    const auto frame = plane_frame(ctx.target->surface(), t.settings.calc());
    if (frame && trim_new_plane(t, ctx, *frame, *outer)) ctx.store.mark_deleted(replaced);
}

bool translate_base(translation& t, trim_context& ctx, const face_entity& face) {
    const entity& e = ctx.face;
    // Through process_de a plane would become a square Polyline or a bounded face of its own, not
    // a base to trim.
    if (t.directory.de_type(face.surface) == IGES_PLANE && !e.matrix_only()) {
        return translate_plane_base(t, ctx, face);
    }
    result_list items(ctx.store);
    if (!process_de(t, face.surface, ctx.matrix, inherit_attributes(e), items,
                    OBJ_NO_MESH | (e.obj_flags & OBJ_MATRIX_ONLY), PD_MEMBER)) {
        return false;
    }
    // Without exactly one item there is no surface to trim: ctx.target stays empty and the
    // boundaries come out as plain curves.
    if (items.entries.size() != 1) return true;
    const db_item item = items.entries.front().load();
    set_trim_surface(t, ctx, items.entries.front().address, item.body);
    if (t.settings.resize_planar_surf && face.outer != 0 &&
        surface_is_planar(item.body, t.settings.planarity_tol)) {
        resize_planar_base(t, ctx, face);
    }
    return true;
}

}  // namespace

bool translate_plane(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || e.matrix_only()) return m.has_value();
    const auto plane = read_plane(t, e.de, *m);
    if (!plane || plane->distance > farthest_plane) return false;

    const auto boundary = own_boundary(t, e.de, *plane, *m, e.attr);
    if (!boundary || !t.settings.convert_bounded_plane) {
        // A plane without a boundary to use is shown as a square of side 2 around the display
        // point; the first corner is repeated to close it.
        std::vector<vec3> square = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};
        for (vec3& corner : square) corner = frame_to_world(corner, plane->frame);
        const bool written = write_item(t, e, list, make_pline(std::move(square)));
        // The curve that bounds the plane follows as a curve of its own, in the plane's space and
        // with its own level and colour, unless it has been translated already.
        if (t.directory.de_is_curve(plane->boundary) && !de_is_placed(t, plane->boundary)) {
            result_list curve(*list.store);
            process_de(t, plane->boundary, *m, {}, curve, 0, PD_MEMBER);
        }
        return written;
    }

    trim_context ctx{e, *m, *list.store, write_entity_header(t, e.de, e.attr)};
    // The plane is listed only when it was made, but its boundary is translated regardless, as a
    // plain curve if there is no plane.
    if (trim_new_plane(t, ctx, plane->frame, *boundary))
        result_list_add(list, ctx.store, ctx.surface);
    translate_boundary_curves(t, ctx, *boundary, false);
    return finish_trimming(t, ctx);
}

bool translate_offset_surface(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || !t.params.begin(e.de)) return false;
    const vec3 indicator = xform_vector(t.params.read_point(), *m);
    // The cube root of the determinant is the scale of the matrix: one that doubles lengths has
    // determinant 8, so 0.5 becomes 1. The absolute value keeps a mirroring matrix from flipping
    // the sign.
    const double distance = t.params.read_real_param() * std::cbrt(std::abs(mat_det3(*m)));
    const int base_de = t.params.read_int_param();

    // The base is needed only as a value, so it goes to the scratch store, is loaded, and the
    // store's end is then put back. The addresses in bases must not be used after that.
    const db_link scratch_end = t.scratch.store_get_end();
    result_list bases(t.scratch);
    const bool translated = process_de(t, base_de, *m, inherit_attributes(e), bases,
                                       OBJ_NO_MESH | (e.obj_flags & OBJ_MATRIX_ONLY), PD_MEMBER);
    const bool has_base = translated && bases.entries.size() == 1;
    const db_item base = has_base ? bases.entries.front().load() : db_item{};
    t.scratch.store_set_end(scratch_end);
    if (!has_base) return translated;

    const auto surface = surface_handle::open(base.body);
    const auto side = surface ? offset_side(*surface, indicator) : std::nullopt;
    if (!side) return false;
    auto offset = make_offset_surface(*surface, *side, distance, display_of(t.settings));
    const auto address =
        offset ? list.store->append(base.header, std::move(*offset)) : std::nullopt;
    if (!address) return false;
    result_list_add(list, *list.store, *address);
    log_de_created(t, e.de, list.entries.back());
    return true;
}

// Its items are reached through the Composite, so it hands none back.
bool translate_trimmed_surface(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    const auto face = m ? read_face(t, e.de) : std::nullopt;
    if (!face) return false;

    trim_context ctx{e, *m, *list.store, write_entity_header(t, e.de, e.attr)};
    ctx.surface_de = face->surface;
    // The base comes first, because it sets the target that the boundaries are then trimmed on.
    const bool has_base = translate_base(t, ctx, *face);
    if (face->outer != 0) translate_trim_boundary(t, ctx, face->outer, false);
    for (const int hole : face->holes) translate_trim_boundary(t, ctx, hole, true);
    // finish_trimming stands on the left so that it runs even when the base failed; the other way
    // round, && would skip it and leave the boundaries unwritten.
    return finish_trimming(t, ctx) && has_base;
}

}  // namespace quintor::iges
