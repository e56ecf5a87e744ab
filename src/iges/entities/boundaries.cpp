/*
 * Projects the curves that bound a face onto its surface, closes them into loops and ends the trim
 * as one composite in the store. set_trim_surface or trim_new_plane gives the context its target;
 * then the boundaries are translated one by one, and finish_trimming comes last. A boundary can
 * have a curve in the parameters of the surface (UV), one in space (XYZ) or both, and the form not
 * chosen may stand in for the other. The context holds what the steps share: the boundaries, the
 * run and point totals, and finish, which no step here turns back to true. Without a target the
 * curves are written as plain items.
 */
#include "iges/entities/boundaries.h"

#include "iges/entities/nurb_items.h"
#include "iges/entities/parameter_space.h"
#include "iges/entities/process_de.h"
#include "iges/entities/support.h"
#include "iges/memory/messages.h"
#include "iges/nurb/convert.h"
#include "iges/trim/composite.h"
#include "iges/trim/project.h"

namespace quintor::iges {
namespace {

// The values of a boundary's preference.
constexpr int prefers_uv = 1;
constexpr int prefers_xyz = 2;

// More points than this could not be written to a design file as records.
constexpr std::size_t max_face_points = (std::size_t{16} << 20) / packed_size<db_inter_uv>;

std::size_t count_points(const std::vector<inter_run>& runs) {
    std::size_t count = 0;
    for (const inter_run& run : runs) count += run.points.size();
    return count;
}

// Translates the entity to values only to measure it, so nothing goes to the store. One body
// without extents voids the whole box, since a box around the rest would be too small.
std::optional<box3> de_extents(translation& t, int de, const de_matrix& m,
                               const view_record& frame) {
    const auto bodies = translate_to_values(t, de, m, {}, OBJ_BOUNDARY, PD_FORCE);
    if (!bodies || bodies->empty()) return std::nullopt;
    box3 box;
    for (const db_body& body : *bodies) {
        if (!entity_extents(body, frame, box)) return std::nullopt;
    }
    return box;
}

// Null when the sender's parameters cannot be carried over to the surface.
const parameter_space* space_of(translation& t, trim_context& ctx) {
    // Built on first use and kept in the context, so the boundaries of a face share one mapping.
    // Only a success is kept; after a failure the next call tries again. The surface must be in
    // the store by then, because its body is loaded from there.
    if (!ctx.space && !ctx.force_xyz) {
        ctx.space =
            sender_parameters(t, ctx.surface_de, ctx.matrix, ctx.store.load(ctx.surface).body);
    }
    return ctx.space ? &*ctx.space : nullptr;
}

bool trim_option_wants_uv(const trim_target& target, int preference) {
    const cfg_settings& settings = target.settings();
    // Kept as a function so that the search for degenerate edges runs only for the two choices
    // that ask for it, and for one of them only when the preference is not UV already.
    const auto closed_or_degenerate = [&] {
        const degenerate_edges edges =
            find_degenerate_edges(target.surface(), settings.degenerate_edge_size);
        return edges.collapsed != 0 || edges.ends_meet != 0;
    };
    // The first two choices differ when the sender states no clear preference: a value of 0 gives
    // XYZ under preference_or_xyz and UV under preference_or_uv.
    switch (settings.trim_option) {
        case trim_choice::preference_or_xyz: return preference == prefers_uv;
        case trim_choice::preference_or_uv: return preference != prefers_xyz;
        case trim_choice::xyz: return false;
        case trim_choice::uv: return true;
        case trim_choice::preference_or_xyz_unless_closed:
            return preference == prefers_uv || closed_or_degenerate();
        case trim_choice::xyz_unless_closed: return closed_or_degenerate();
    }
    return false;
}

// Whether a curve in the parameters is trusted on this kind of surface.
bool can_carry_uv(translation& t, const trim_context& ctx, int uv_curve) {
    switch (t.directory.de_type(ctx.surface_de)) {
        case IGES_NURB_SURFACE: return true;
        case IGES_SURFACE_OF_REVOLUTION:
        case IGES_TABULATED_CYLINDER: return t.settings.rev_tabcyl_uv;
        case IGES_SPLINE_SURFACE: break;
        default: return false;
    }
    // Without conversion to NURBs, a spline surface depends on the curve itself. It is translated
    // on trial, and a failed or empty trial, or one polyline-like piece, rules the parameters out.
    if (t.settings.convert_to_nurb) return true;
    const auto trial = translate_to_values(t, uv_curve, mat_identity(), {}, OBJ_TO_NURB, PD_FORCE);
    return trial && !trial->empty() && std::ranges::none_of(*trial, [&](const db_body& curve) {
               return is_polyline_like(curve, t.settings);
           });
}

boundary_form choose_boundary_form(translation& t, trim_context& ctx,
                                   const boundary_source& source) {
    // The forced case comes first and gives XYZ even where the source has no such curve. After
    // that, a boundary with a single curve leaves no choice, and no setting is looked at.
    if (source.uv_curve == 0 || ctx.force_xyz) return boundary_form::xyz;
    if (source.xyz_curve == 0) return boundary_form::uv;
    // The tests run from cheap to costly. space_of stands last because it may load the surface and
    // build the mapping, which then stays in the context for try_boundary.
    const bool uv = ctx.target && trim_option_wants_uv(*ctx.target, source.preference) &&
                    can_carry_uv(t, ctx, source.uv_curve) && space_of(t, ctx) != nullptr;
    return uv ? boundary_form::uv : boundary_form::xyz;
}

// A point, or a curve of no length, bounds nothing and does no harm.
bool is_speck(const db_body& body) {
    return std::holds_alternative<db_point>(body) || std::holds_alternative<db_line>(body) ||
           std::holds_alternative<db_pline>(body);
}

// Adds one curve to the runs of its boundary. With a parameter space it is a curve in that.
bool project_boundary_curve(const db_body& body, trim_target& target, const parameter_space* space,
                            projection& boundary) {
    auto nurb = to_nurb_curve(body);
    // Only a body that gave no NURB curve is looked at as a speck, so a line that converts is
    // projected like the rest. Returning true drops the speck without failing the boundary.
    if (!nurb) return is_speck(body);
    const auto curve = curve_handle::open(std::move(*nurb));
    if (!curve) return false;
    const bool polyline_like = is_polyline_like(body, target.settings());
    // The search starts where the last run ended, so that neighbouring curves are looked for in
    // the same place on the surface. The first curve has no neighbour and starts from the centre
    // of the range.
    const vec2 near =
        boundary.runs.empty() ? target.range().centre() : boundary.runs.back().last_uv();
    auto projected = space ? project_curve_2(*curve, polyline_like, target, *space)
                           : project_curve(*curve, polyline_like, target, near);
    if (!projected) return false;
    std::ranges::move(projected->runs, std::back_inserter(boundary.runs));
    boundary.farthest_outside = std::max(boundary.farthest_outside, projected->farthest_outside);
    boundary.length += projected->length;
    boundary.turned = boundary.turned || projected->turned;
    return true;
}

// None when a curve fails. It stops early when there are more runs than the face may have.
std::optional<projection> project_boundary(std::span<const db_body> bodies, trim_context& ctx,
                                           const parameter_space* space) {
    projection curves;
    for (const db_body& body : bodies) {
        if (!project_boundary_curve(body, *ctx.target, space, curves)) return std::nullopt;
        // Breaks off with the surplus runs still in the result, because the callers need their
        // number to report too many boundaries. With NBOUND - 2 runs already taken, it stops once
        // this boundary has 3. Too many points, by contrast, count as a plain failure.
        if (ctx.run_count + curves.runs.size() > NBOUND) break;
        if (ctx.point_count + count_points(curves.runs) > max_face_points) return std::nullopt;
    }
    return curves;
}

// Roughly where the sender's curve in the parameters lies, where a chain may need to be told.
std::optional<vec2> place_of_face(translation& t, trim_context& ctx,
                                  const boundary_source& source) {
    // The place is needed only on a surface that has both a seam and a pole, so the translation of
    // the curve is spared elsewhere.
    if (source.uv_curve == 0 || !ctx.target->has_seam_and_pole()) return std::nullopt;
    const auto box = de_extents(t, source.uv_curve, mat_identity(), {});
    if (!box) return std::nullopt;
    // The centre of the box in the sender's parameters: a curve reaching from (0, 2) to (4, 6)
    // gives (2, 4).
    vec2 middle{(box->min.x + box->max.x) / 2, (box->min.y + box->max.y) / 2};
    const parameter_space* space = space_of(t, ctx);
    if (!space) return middle;
    // The shift by turns is added before the maps are applied, as it brings the sender's value
    // into the range first. Without a space, the sender's values have been returned as they are.
    middle = middle + turns_into_range(middle, *space, *ctx.target);
    return vec2{space->maps[along_u](middle.u).value, space->maps[along_v](middle.v).value};
}

void report_too_many_boundaries(translation& t) {
    print_line(t.con, "Can't use any more trim boundaries.");
}

// Its curves lie on the surface, but they cannot be made into loops that enclose the face: rather
// than keep some other part of the surface, the face is left out.
void report_unclosed_boundaries(translation& t) {
    print_line(t.con, "Can't close the trim boundaries.");
}

// What came of one form of a boundary.
struct boundary_attempt {
    std::optional<trim_boundary> boundary;  // without chains when it is a hole of no size
    // Also set when there are too many runs to make a boundary, which is how collect_boundary
    // tells that case from other failures.
    std::size_t run_count = 0;
    std::size_t point_count = 0;
    bool off_surface = false;
    bool unclosed = false;  // projected, but its runs enclose no part of the surface

    bool is_flawless() const { return boundary && !boundary->has_gap && !off_surface; }
};

// Makes a boundary from one form without adding it to the context, so that collect_boundary can
// still drop it for the other form. The curves may be projected up to three times, because the
// tolerances of the target depend on the length and the gaps that a projection shows. What the
// target learns here stays in force for the boundaries that follow.
boundary_attempt try_boundary(translation& t, trim_context& ctx, const boundary_source& source,
                              boundary_form form, bool is_hole) {
    const bool uv = form == boundary_form::uv;
    const parameter_space* space = uv ? space_of(t, ctx) : nullptr;
    // Bodies may come back although one of their members failed; comparing the failure count
    // before and after shows it.
    const long failures = t.failures;
    const auto bodies = translate_to_values(t, uv ? source.uv_curve : source.xyz_curve,
                                            uv ? mat_identity() : source.matrix, source.attr,
                                            OBJ_BOUNDARY, PD_MEMBER);
    const bool member_failed = t.failures != failures;
    if (!bodies || (uv && !space)) return {};

    // Only its projection shows how small the face is, and how exact its sender.
    trim_target& target = *ctx.target;
    // The size is set afresh only while the face has no boundary. Later ones must be measured like
    // those already gathered. A hole is left out of the fitting below, since its length does not
    // tell the size of the face.
    if (ctx.boundaries.empty()) target.forget_size();
    auto projected = project_boundary(*bodies, ctx, space);
    if (projected && !is_hole && target.fit_to_size(projected->length)) {
        projected = project_boundary(*bodies, ctx, space);
    }
    // Skipped when a member failed: the widest gap may then be the place of the lost curve, and
    // forgiving it would hide the loss.
    if (projected && !member_failed &&
        target.forgive(widest_gap(projected->runs, target.forgivable_gap(projected->length)))) {
        projected = project_boundary(*bodies, ctx, space);
    }
    if (!projected) return {};
    const projection& curves = *projected;
    if (ctx.run_count + curves.runs.size() > NBOUND) return {.run_count = curves.runs.size()};

    // Once moved by a turn, parameters no longer tell the side of the seam.
    if (curves.turned) form = boundary_form::xyz;
    // Parameters that were not turned already tell on which side of a seam the face lies, so only
    // the other case needs a hint.
    const auto inside = form == boundary_form::uv ? std::nullopt : place_of_face(t, ctx, source);
    boundary_attempt attempt{make_boundary(curves.runs, form, is_hole, target, inside),
                             curves.runs.size(), count_points(curves.runs),
                             curves.farthest_outside > widest_joint * target.slack()};
    attempt.unclosed = !attempt.boundary;
    if (!attempt.boundary) return attempt;

    // Where a member was discarded, a gap is a piece of the boundary that is lost.
    const bool is_void = encloses_nothing(*attempt.boundary, target.range());
    const bool has_gap = attempt.boundary->has_gap;
    // An outline that encloses nothing is refused, and so is a hole like that with a gap or off
    // the surface. A hole of no size that is otherwise in order takes nothing away from the face:
    // it is kept without chains and counts as translated.
    if ((member_failed && (has_gap || is_void)) ||
        (is_void && (!is_hole || has_gap || attempt.off_surface))) {
        attempt.boundary.reset();
        // With a member lost, the shape is not to blame, so the message about closing is held
        // back.
        attempt.unclosed = !member_failed;
    } else if (is_void) {
        attempt.boundary->chains.clear();
    }
    return attempt;
}

// The other form stands in for one that makes no boundary, for parameters that lie well outside the
// range, and, if it is flawless itself, for one with a gap.
bool collect_boundary(translation& t, trim_context& ctx, const boundary_source& source,
                      boundary_form form, bool is_hole) {
    boundary_attempt attempt = try_boundary(t, ctx, source, form, is_hole);
    const bool has_both = source.uv_curve != 0 && source.xyz_curve != 0 && !ctx.force_xyz;
    const bool uv = form == boundary_form::uv;
    // XYZ is tried for each flaw of UV. The way back is narrower: UV stands in only if the XYZ
    // curve lay on the surface and this kind of surface can carry parameters.
    if (has_both && !attempt.is_flawless() &&
        (uv || (!attempt.off_surface && can_carry_uv(t, ctx, source.uv_curve)))) {
        boundary_attempt other =
            try_boundary(t, ctx, source, uv ? boundary_form::xyz : boundary_form::uv, is_hole);
        // A missing or misplaced boundary is given up whatever came of the other form. One that
        // merely has a gap is kept unless the other is flawless.
        if (!attempt.boundary || attempt.off_surface || other.is_flawless()) {
            attempt = std::move(other);
        }
    }
    // Comes before the test for a missing boundary, because an attempt with too many runs has none
    // and would otherwise fail without this message.
    if (ctx.run_count + attempt.run_count > NBOUND) {
        report_too_many_boundaries(t);
        return false;
    }
    if (!attempt.boundary) {
        if (attempt.unclosed) report_unclosed_boundaries(t);
        return false;
    }
    // The totals grow only for a boundary that is accepted, so a dropped attempt uses up none of
    // the limits.
    ctx.run_count += attempt.run_count;
    ctx.point_count += attempt.point_count;
    ctx.boundaries.push_back(std::move(*attempt.boundary));
    return true;
}

// Used when there is no surface to project onto. A UV curve gets the identity, as its coordinates
// are parameters and not places in space. Of the flags of the face, only OBJ_MATRIX_ONLY is handed
// on.
bool write_plain_curves(translation& t, const trim_context& ctx, const boundary_source& source,
                        boundary_form form) {
    const bool uv = form == boundary_form::uv;
    result_list list(ctx.store);
    return process_de(t, uv ? source.uv_curve : source.xyz_curve,
                      uv ? mat_identity() : source.matrix, source.attr, list,
                      ctx.face.obj_flags & OBJ_MATRIX_ONLY, PD_MEMBER);
}

bool translate_curve_on_surface(translation& t, trim_context& ctx, int de, bool is_hole) {
    const auto source = read_boundary_params(t, ctx, de);
    if (!source) return false;
    const auto absent_or_curve = [&](int curve) {
        return curve == 0 || t.directory.de_is_curve(curve);
    };
    // A curve number of 0 means absent. One of the two may be absent, but a number that is given
    // must name a curve.
    if ((source->uv_curve == 0 && source->xyz_curve == 0) || !absent_or_curve(source->uv_curve) ||
        !absent_or_curve(source->xyz_curve)) {
        t.con.print("Invalid trim boundary.\n");
        return false;
    }
    return translate_boundary_curves(t, ctx, *source, is_hole);
}

}  // namespace

void set_trim_surface(translation& t, trim_context& ctx, db_link address, const db_body& body) {
    auto surface = surface_handle::open(body);
    // Leaves the context without a target and reports nothing. translate_boundary_curves then
    // writes plain curves and, unless the face is wanted for its matrix only, clears finish.
    if (!surface) return;
    ctx.target.emplace(std::move(*surface), t.settings);
    ctx.surface = address;
}

std::optional<boundary_source> read_boundary_params(translation& t, const trim_context& ctx,
                                                    int de) {
    if (!t.directory.de_is_valid(de)) return std::nullopt;
    const dir_entry entry = t.directory.read_de(de);
    const auto m = compose_de_matrix(t, ctx.matrix, entry.matrix);
    if (!m || !t.params.begin(entry, IGES_CURVE_ON_SURFACE)) return std::nullopt;
    // The values of the two reads are not needed, but the reader goes forward one parameter at a
    // time and has to pass them to reach the curves.
    t.params.read_int_param();  // how it was made
    t.params.read_int_param();  // its surface
    boundary_source source{.matrix = *m,
                           .attr = inherit_attributes(inherit_attributes(ctx.face), entry)};
    source.uv_curve = t.params.read_int_param();
    source.xyz_curve = t.params.read_int_param();
    source.preference = t.params.read_int_param();
    return source;
}

bool trim_new_plane(translation& t, trim_context& ctx, const view_record& frame,
                    const boundary_source& outer) {
    // The plane has no size of its own, so it is made to fit the extents of the outer XYZ curve,
    // measured in the given frame.
    const auto box = de_extents(t, outer.xyz_curve, outer.matrix, frame);
    if (!box) return false;
    const auto plane =
        make_plane_surface(frame, *box, t.settings.extend_plane, display_of(t.settings));
    const auto address = plane ? ctx.store.append(ctx.tmpl, *plane) : std::nullopt;
    if (!address) return false;
    set_trim_surface(t, ctx, *address, *plane);
    // The plane was made here, so the sender's parameters do not belong to it. From now on each
    // boundary of the face uses its XYZ curve.
    ctx.force_xyz = true;
    return true;
}

void translate_trim_boundary(translation& t, trim_context& ctx, int de, bool is_hole) {
    const bool translated = translate_curve_on_surface(t, ctx, de, is_hole);
    if (t.directory.de_is_valid(de)) count_and_mark(t, t.directory.read_de(de), translated);
    // Needed besides the same step in translate_boundary_curves, which is not reached when the
    // boundary cannot be read or names something other than a curve.
    ctx.finish = ctx.finish && translated;
}

bool translate_boundary_curves(translation& t, trim_context& ctx, const boundary_source& source,
                               bool is_hole) {
    const boundary_form form = choose_boundary_form(t, ctx, source);
    const bool uv = form == boundary_form::uv;
    if (ctx.face.de.type == IGES_TRIMMED_SURFACE) {
        t.debug.dbg_print(2, " Using boundary type %s\n", uv ? "UV" : "XYZ");
    }
    // The curve of the other form is consumed as well, even though collect_boundary may still turn
    // to it. The number is 0 where the sender gave only one curve.
    consume_de(t, uv ? source.xyz_curve : source.uv_curve);

    const bool translated = ctx.target ? collect_boundary(t, ctx, source, form, is_hole)
                                       : write_plain_curves(t, ctx, source, form);
    // Plain curves do not trim anything, so without a target finish survives only for a face
    // wanted for its matrix alone.
    ctx.finish = ctx.finish && translated && (ctx.target || ctx.face.matrix_only());
    return translated;
}

// To be called once, after the last boundary, since it moves the boundaries out of the context.
bool finish_trimming(translation& t, trim_context& ctx) {
    if (ctx.boundaries.empty()) return ctx.finish;
    const auto loops = close_loops(std::move(ctx.boundaries), *ctx.target);
    // Reported only while finish still holds; otherwise an earlier boundary has failed already. No
    // result means the loops cannot be closed, but an empty one, as holes of no size may leave, is
    // a success if finish holds.
    if (!loops && ctx.finish) report_unclosed_boundaries(t);
    if (!loops || loops->empty()) return loops && ctx.finish;

    boundary_list list;
    bool oriented = true;
    for (const trim_loop& loop : *loops) {
        std::vector<spline_body> splines;
        splines.reserve(loop.runs.size());
        for (const inter_run& run : loop.runs) {
            splines.push_back(write_intersect_spline(run, ctx.surface, ctx.target->tol()));
        }
        // The call stands left of the && so that each loop is added and oriented even after an
        // earlier one has failed. The other way round, the rest would be missing from the list.
        oriented =
            bnd_orient_loop(bnd_add_loop(list, std::move(splines)), loop.is_hole) && oriented;
    }
    if (!oriented && ctx.finish) {
        report_unclosed_boundaries(t);
        ctx.finish = false;
    }
    // The runs were counted as they were gathered, but close_loops may hand back a different
    // number, so the finished list is held against the limit again.
    if (ctx.finish && list.size() > NBOUND) {
        report_too_many_boundaries(t);
        ctx.finish = false;
    }
    // Called even when finish is false, and told so, because the splines of the loops have been
    // written by then. The return value depends on the composite and no longer on finish itself.
    const auto composite =
        trim_composite_end(ctx.store, ctx.surface, std::move(list), ctx.tmpl, ctx.finish);
    if (composite && ctx.face.de.type == IGES_TRIMMED_SURFACE) {
        log_de_created(t, ctx.face.de, {&ctx.store, *composite});
    }
    return composite.has_value();
}

}  // namespace quintor::iges
