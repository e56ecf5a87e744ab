#include "toolpath/pathmove/transform.h"

#include <algorithm>
#include <utility>

#include "toolpath/format/incgeom.h"
#include "toolpath/format/writer.h"

namespace quintor {
namespace {

constexpr double negligible = 1e-6;
constexpr vec3 z_axis{0, 0, 1};

// A tolerance that needs more for one arc is far finer than a toolpath's numbers.
constexpr double most_chords = 100'000;

// Calls `visit` with the points between the chords that follow an arc, or a helix, within the
// tolerance. Its end is not among them. False when they would be too many.
bool linearise(const vec3& start, inc_code code, const inc_arc_d& recorded, double tolerance,
               auto visit) {
    const auto arc = inc_arc_from(start, code, recorded);
    if (!arc || !(arc->radius - tolerance > negligible)) return true;
    const double step =
        std::max(negligible, 2 * std::acos((arc->radius - tolerance) / arc->radius));
    if (arc->angle > most_chords * step) return false;
    const double height = vec_dot(start - arc->center, arc->normal);
    const double rise = vec_dot(recorded.end - start, arc->normal);
    for (int i = 1; i * step < arc->angle; ++i) {
        visit(arc_point(*arc, i * step) + (height + rise * i * step / arc->angle) * arc->normal);
    }
    return true;
}

// The point on its cylinder, with the tool axis that points away from the cylinder's.
inc_point5 wrap_point(const vec3& point, double rho, const wrap_parameters& wrap) {
    const std::size_t wrapped = wrap.axis == 'X' ? 0 : 1;
    const double theta = (point[wrapped] - wrap.c0) / wrap.radius;
    vec3 axis{0, 0, std::cos(theta)};
    axis[wrapped] = -wrap.sense * std::sin(theta);
    vec3 on_axis = wrap.axis_point;
    on_axis[1 - wrapped] = point[1 - wrapped];
    return {vec3_to_vec3f(on_axis + rho * axis), vec3_to_vec3f(axis)};
}

class record_transformer {
public:
    record_transformer(const transformation& how, output_file& output, pass_result& result)
        : how_(how), output_(output), result_(result) {}

    void transform(const inc_record& record) {
        switch (record.code) {
            case INC_RAPID:
            case INC_LINEAR:
            case INC_PLUNGE:
            case INC_COMP_CANCEL: return move(record.code, record.as<vec3f>());
            case INC_COMP_LEFT:
                return move(swaps_sides() ? INC_COMP_RIGHT : INC_COMP_LEFT, record.as<vec3f>());
            case INC_COMP_RIGHT:
                return move(swaps_sides() ? INC_COMP_LEFT : INC_COMP_RIGHT, record.as<vec3f>());
            case INC_ARC_CW:
            case INC_ARC_CCW: return arc(record.code, record.as<inc_arc>());
            case INC_DRILL_CYCLE: return drill_cycle(record.as<inc_drill_cycle>());
            case INC_HOLE: return hole(record.as<inc_hole>());
            case INC_RAPID5:
            case INC_LINE5:
            case INC_PLUNGE5: return move5(record.code, record.as<inc_point5>());
            case INC_HOLE5: return hole5(record.as<inc_hole5>());
            case INC_TOOL_CHANGE: return tool_change(record);
            case INC_CVIEW:
                return write(
                    {INC_CVIEW, affine_multiply(record.as<affine_matrix>(), how_.view_matrix)});
            case INC_ROTARY:
                if (is(transform_kind::wrap)) return fail(pass_fault::rotary_in_wrap);
                return rotary(record.as<inc_rotary>());
            case INC_HOME: previous_ = record.as<vec3f>(); break;
            default: break;
        }
        copy_inc_record(output_, record);
    }

private:
    bool is(transform_kind kind) const { return how_.kind == kind; }
    bool scales() const {
        return is(transform_kind::uniform_scale) || is(transform_kind::non_uniform_scale);
    }

    // The side is seen from above, where a three-axis tool stays: only a reflection of the plan
    // view changes it, which a mirror in the X-Y plane is not, and scaling one of X and Y by a
    // negative factor is.
    bool swaps_sides() const {
        if (!is(transform_kind::mirror) && !scales()) return false;
        const mat3& r = how_.geometry_matrix.r;
        return r[0].x * r[1].y - r[0].y * r[1].x < 0;
    }

    vec3f transform_point_f(const vec3f& point) const {
        return affine_apply_f(point, how_.geometry_matrix);
    }

    vec3 turned(const vec3& direction) const {
        return affine_apply(direction, how_.geometry_matrix, apply_as::direction);
    }

    vec3f tool_axis(const vec3f& axis) const {
        const vec3 image = turned(vec3f_to_vec3(axis));
        if (!scales()) return vec3_to_vec3f(image);
        const auto unit = vec_unit(image, 0);
        return unit ? vec3_to_vec3f(*unit) : axis;
    }

    // Of a hole that keeps its depth, as far as lengths along its axis stay the same.
    float bottom_below(const vec3f& top, float bottom_z, const vec3& axis) const {
        const double stretch =
            scales() ? vec_length(turned(vec_unit(axis, 0).value_or(z_axis))) : 1;
        const double new_top = affine_apply(vec3f_to_vec3(top), how_.geometry_matrix).z;
        return static_cast<float>(new_top - stretch * (double{top.z} - bottom_z));
    }

    void fail(pass_fault fault) {
        if (result_.fault == pass_fault::none) result_.fault = fault;
    }

    void write(const inc_record& record) {
        if (!is_finite(record)) return fail(pass_fault::out_of_range);
        copy_inc_record(output_, record);
    }

    // The distance from the cylinder's axis that a level comes to lie at.
    double wrapped_radius(float level) {
        const double rho = level - how_.wrap.z_map + how_.wrap.radius;
        if (rho < 0 && result_.fault == pass_fault::none) {
            fail(pass_fault::negative_radius);
            result_.z = level;
        }
        return rho;
    }

    inc_point5 wrapped(const vec3f& point) {
        return wrap_point(vec3f_to_vec3(point), wrapped_radius(point.z), how_.wrap);
    }

    void move(inc_code code, const vec3f& point) {
        previous_ = point;
        write_move(code, point);
    }

    void write_move(inc_code code, const vec3f& point) {
        if (!is(transform_kind::wrap)) return write({code, transform_point_f(point)});
        switch (code) {
            case INC_RAPID: return write({INC_RAPID5, wrapped(point)});
            case INC_LINEAR: return write({INC_LINE5, wrapped(point)});
            case INC_PLUNGE: return write({INC_PLUNGE5, wrapped(point)});
            default:  // the records of compensation have no room for a tool axis
                result_.compensation_wrapped = true;
                return write({code, wrapped(point).point});
        }
    }

    void arc(inc_code code, inc_arc record) {
        const std::optional<vec3f> start = std::exchange(previous_, record.end);
        if (is(transform_kind::wrap) || is(transform_kind::non_uniform_scale)) {
            if (!is_finite(inc_record{code, record})) return fail(pass_fault::out_of_range);
            const auto chord = [&](const vec3& to) { write_move(INC_LINEAR, vec3_to_vec3f(to)); };
            if (start && !linearise(vec3f_to_vec3(*start), code, inc_arc_to_doubles(record),
                                    how_.tolerance, chord)) {
                return fail(pass_fault::out_of_range);
            }
            return write_move(INC_LINEAR, record.end);
        }

        record.centre = transform_point_f(record.centre);
        record.end = transform_point_f(record.end);
        if (is(transform_kind::uniform_scale)) {
            record.radius =
                static_cast<float>(record.radius * std::abs(how_.geometry_matrix.r[0].x));
        } else {
            record.normal = vec3_to_vec3f(turned(vec3f_to_vec3(record.normal)));
        }
        if (is(transform_kind::mirror)) code = code == INC_ARC_CW ? INC_ARC_CCW : INC_ARC_CW;
        write({code, record});
    }

    // Whether a height becomes a height: then no point's new Z depends on where it lies in X and Y.
    bool keeps_levels() const {
        const mat3& r = how_.geometry_matrix.r;
        return std::abs(r[0].z) < negligible && std::abs(r[1].z) < negligible;
    }

    // The level between holes is a height, which follows the holes as far as heights stay heights.
    // A wrap makes it a cylinder about the axis, which the level of its top clears everywhere.
    // The plunge clearance is a distance above the top of each hole, which only a scale stretches.
    void drill_cycle(inc_drill_cycle cycle) {
        if (is(transform_kind::wrap)) {
            cycle.between_holes =
                static_cast<float>(how_.wrap.axis_point.z + wrapped_radius(cycle.between_holes));
            return write({INC_DRILL_CYCLE, cycle});
        }
        if (keeps_levels()) cycle.between_holes = transform_point_f({0, 0, cycle.between_holes}).z;
        cycle.plunge_clearance =
            static_cast<float>(cycle.plunge_clearance * vec_length(turned(z_axis)));
        write({INC_DRILL_CYCLE, cycle});
    }

    void hole(const inc_hole& record) {
        const vec3f& top = record.position;
        previous_ = top;
        if (is(transform_kind::wrap)) {
            // The depth, top z less bottom_z, is drilled along the new axis.
            const inc_point5 on_cylinder = wrapped(top);
            const float bottom = on_cylinder.point.z - (top.z - record.bottom_z);
            return write({INC_HOLE5, inc_hole5{on_cylinder.point, bottom, on_cylinder.axis}});
        }

        // Such a hole cannot tilt: where Z does, it keeps its depth.
        const vec3 up = turned(z_axis);
        const bool upright = std::abs(up.x) < negligible && std::abs(up.y) < negligible;
        const inc_hole moved{transform_point_f(top),
                             upright ? transform_point_f({top.x, top.y, record.bottom_z}).z
                                     : bottom_below(top, record.bottom_z, z_axis)};
        write({INC_HOLE, moved});
    }

    void move5(inc_code code, const inc_point5& record) {
        if (is(transform_kind::wrap)) return fail(pass_fault::five_axis_in_wrap);
        previous_ = record.point;
        write({code, inc_point5{transform_point_f(record.point), tool_axis(record.axis)}});
    }

    // Its depth, z - bottom_z, is drilled along the tool axis.
    void hole5(const inc_hole5& record) {
        if (is(transform_kind::wrap)) return fail(pass_fault::five_axis_in_wrap);
        previous_ = record.position;
        const float bottom =
            bottom_below(record.position, record.bottom_z, vec3f_to_vec3(record.axis));
        write({INC_HOLE5,
               inc_hole5{transform_point_f(record.position), bottom, tool_axis(record.axis)}});
    }

    // The axis of a wrap is the cylinder's, and moves with the part. That of a machine stays.
    void rotary(inc_rotary record) {
        if (record.mode == rotary_mode::wrapped) {
            record.base_point = affine_apply(record.base_point, how_.geometry_matrix);
            const vec3 along = turned(record.axis_vector);
            record.axis_vector = scales() ? vec_unit(along, 0).value_or(along) : along;
        }
        write({INC_ROTARY, record});
    }

    void tool_change(const inc_record& record) {
        copy_inc_record(output_, record);
        if (!is(transform_kind::wrap) || std::exchange(rotary_written_, true)) return;
        const vec3 along = how_.wrap.axis == 'X' ? vec3{0, 1, 0} : vec3{1, 0, 0};
        write({INC_ROTARY, inc_rotary{rotary_mode::wrapped, inc_rotary::three_axes,
                                      how_.wrap.axis_point, along}});
    }

    const transformation& how_;
    output_file& output_;
    pass_result& result_;
    std::optional<vec3f> previous_;  // where the next arc starts, not transformed
    bool rotary_written_ = false;
};

}  // namespace

void transform_copy(inc_reader& records, const transformation& how, output_file& output,
                    pass_result& result) {
    record_transformer transformer(how, output, result);
    while (result.fault == pass_fault::none) {
        const auto record = records.next();
        if (!record) return;
        if (!is_finite(*record)) {
            result.fault = pass_fault::out_of_range;
            return;
        }
        transformer.transform(*record);
    }
}

}  // namespace quintor
