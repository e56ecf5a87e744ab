// The evaluator of one Surface or NURB Surface. It holds all that it needs, so the item may go.
#pragma once

#include <optional>
#include <variant>

#include "iges/evaluate/spans.h"

namespace quintor::iges {

class surface_handle {
public:
    // None for another kind of item, and for a surface whose range is empty.
    static std::optional<surface_handle> open(const db_body& body);

    const uv_range& range() const { return range_; }
    const span_table& spans(std::size_t direction) const { return spans_[direction]; }
    std::size_t degree(std::size_t direction) const;
    bool rational() const;
    std::uint16_t normdir() const { return normdir_; }

    surface_point eval(vec2 uv) const;
    vec3 point(vec2 uv) const { return eval(uv).p; }

    // The point and two derivatives of the curve through uv in one direction.
    curve_point eval_along(vec2 uv, std::size_t direction) const;

    // As eval. But where the derivatives span no plane, as at a pole, they are those of a point
    // close by, towards the middle of the surface.
    surface_point eval_regular(vec2 uv) const;

    // Of unit length, and on the side that normdir asks for; none where the surface has no area.
    std::optional<vec3> normal(vec2 uv) const;

private:
    using shape = std::variant<nurb_surface, surface_body>;

    surface_handle(shape form, span_table in_u, span_table in_v, std::uint16_t normdir);

    shape shape_;
    std::array<span_table, 2> spans_;
    uv_range range_;
    std::uint16_t normdir_;
};

// The normal curvature of the curve through uv in one direction; positive where the surface bends
// away from its normal.
double surface_curvature(const surface_handle& surface, vec2 uv, std::size_t direction);

// An estimate, from the two above, of the size of the curvature along a step in the parameters.
double direction_curvature(const surface_handle& surface, vec2 uv, vec2 step);

}  // namespace quintor::iges
