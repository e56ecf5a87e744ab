/*
 * Puts three kinds of curve behind one interface: a variant holds the NURB, spline or iso-curve,
 * and the span table beside it supplies its range. Stored items are tested when they are opened,
 * so that evaluation can dispatch straight to the matching kernel. The nearest-point search uses
 * only the range and evaluation, and so works for each kind alike.
 */
#include "iges/evaluate/curve.h"

#include "iges/evaluate/hermite.h"
#include "iges/evaluate/stepping.h"
#include "platform/overloaded.h"

namespace quintor::iges {

std::optional<curve_handle> curve_handle::open(const db_body& body) {
    if (const auto* nurb = std::get_if<ncurve_body>(&body)) {
        const db_ncurve& head = nurb->head;
        // The negated comparison also rejects a range with a NaN at either end.
        if (!can_evaluate(nurb->knots, head.order, head.npts) || !(head.startu < head.endu)) {
            return std::nullopt;
        }
        return curve_handle(nurb_curve(*nurb), {{head.startu, head.endu}, nurb->knots});
    }
    if (const auto* spline = std::get_if<spline_body>(&body)) {
        const db_spline& head = spline->head;
        if (head.npts < 2 || !(head.start < head.end)) return std::nullopt;
        return curve_handle(*spline, span_table::of_nodes({head.start, head.end}, head.npts));
    }
    return std::nullopt;
}

curve_handle curve_handle::open_iso(const surface_handle& surface, std::size_t direction,
                                    double fixed) {
    return {iso_curve{&surface, direction, fixed}, surface.spans(direction)};
}

std::size_t curve_handle::degree() const {
    return std::visit(
        overloaded{[](const nurb_curve& nurb) { return nurb.axis.order - 1; },
                   [](const spline_body& /*spline*/) { return hermite_degree; },
                   [](const iso_curve& iso) { return iso.surface->degree(iso.direction); }},
        shape_);
}

curve_point curve_handle::eval(double t, piece side) const {
    return std::visit(
        overloaded{[&](const nurb_curve& nurb) { return nurb_curve_point(nurb, t, side); },
                   [&](const spline_body& spline) { return spline_point(spline, t, side); },
                   [&](const iso_curve& iso) {
                       vec2 uv{iso.fixed, iso.fixed};
                       uv[iso.direction] = t;
                       return iso.surface->eval_along(uv, iso.direction);
                   }},
        shape_);
}

// A damped Newton iteration, kept inside a bracket that it narrows.
curve_foot curve_closest_point(const curve_handle& curve, const vec3& target, double t,
                               double tolerance) {
    constexpr int max_steps = 30;
    const interval range = curve.range();
    interval bracket = range;
    step_damping damping;
    t = range.clamp(t);
    curve_point at = curve.eval(t);
    for (int i = 0; i < max_steps; ++i) {
        const double speed = std::max(vec_length(at.d1), zero_tol);
        // Signed length along the tangent to the target's foot on it, hence comparable with the
        // tolerance. A second division by the speed makes it a parameter step: 6 ahead at speed 3
        // gives 2.
        const double ahead = vec_dot(target - at.p, at.d1) / speed;
        if (std::abs(ahead) < tolerance) break;
        (ahead > 0 ? bracket.lo : bracket.hi) = t;
        double next = range.clamp(t + damping.damped(ahead / speed));
        // Either t is held at an end of the range or the step is too small to change it, so
        // another pass would repeat this one.
        if (next == t) break;
        // Earlier passes have ruled out what lies beyond the bracket. With 0.2 to 0.9 left, a step
        // to 0.1 becomes 0.55, and the damping starts afresh.
        if (next < bracket.lo || next > bracket.hi) {
            next = bracket.at(0.5);
            damping = {};
        }
        damping.made = next - t;
        t = next;
        at = curve.eval(t);
    }
    return {t, at.p};
}

}  // namespace quintor::iges
