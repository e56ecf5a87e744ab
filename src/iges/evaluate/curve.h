// The evaluator of one curve: a Spline, a NURB Curve, or a surface with one parameter held fixed.
#pragma once

#include <optional>
#include <variant>

#include "iges/evaluate/surface.h"

namespace quintor::iges {

class curve_handle {
public:
    // None for another kind of item, and for a curve whose range is empty. The item may go.
    static std::optional<curve_handle> open(const db_body& body);

    // The curve that runs in a direction while the other parameter has a value. The surface must
    // outlive it.
    static curve_handle open_iso(const surface_handle& surface, std::size_t direction,
                                 double fixed);

    interval range() const { return spans_.range(); }
    const span_table& spans() const { return spans_; }
    std::size_t degree() const;

    // A curve of a surface has no choice of side.
    curve_point eval(double t, piece side = piece::after) const;

private:
    struct iso_curve {
        const surface_handle* surface;
        std::size_t direction;
        double fixed;
    };
    using shape = std::variant<nurb_curve, spline_body, iso_curve>;

    curve_handle(shape form, span_table spans)
        : shape_(std::move(form)), spans_(std::move(spans)) {}

    shape shape_;
    span_table spans_;
};

struct curve_foot {
    double t = 0;
    vec3 point;
};

// The point of the curve that is nearest to the target among those around the parameter t, to
// within the tolerance. That may be an end.
curve_foot curve_closest_point(const curve_handle& curve, const vec3& target, double t,
                               double tolerance);

}  // namespace quintor::iges
