// Rational B-spline curves and surfaces. They keep their knots, and so their parameters.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "iges/entities/handlers.h"
#include "iges/entities/nurb_items.h"
#include "iges/entities/support.h"

namespace quintor::iges {
namespace {

// What curves and surfaces say differently.
struct refusals {
    // The noun is filled into the messages of check_sizes; the other two are complete messages
    // with their line end.
    const char* noun;
    const char* bad_knots;
    const char* bad_weight;
};

constexpr refusals of_curve = {"curve", "Bad knot vector in NURB curve.\n",
                               "Weight too small or negative in NURB curve.\n"};
constexpr refusals of_surface = {"surface", "Bad knot vector in NURB Surface.\n",
                                 "Weight too small or negative.\n"};

// One parameter direction, as the file gives it.
struct direction {
    // The highest index of the control points, counted from 0, so there is one point more than
    // this.
    int last_index = 0;
    int degree = 0;

    // A negative index gives a count of 0 here instead of wrapping round to a huge unsigned size.
    std::size_t count() const { return static_cast<std::size_t>(std::max(last_index + 1, 0)); }
    std::size_t order() const { return static_cast<std::size_t>(degree) + 1; }
};

// Must come before read_knots and read_net, because count and order decide how many values those
// ask for. A degree that passes lies from min_nurb_order - 1 to max_nurb_order - 1, so order
// cannot wrap round.
bool check_sizes(translation& t, std::initializer_list<direction> directions, const refusals& say) {
    if (std::ranges::any_of(directions, [](const direction& d) {
            // Degree and last index are each one below the order and the count, so >= here refuses
            // an order above max_nurb_order or a count above db_max_count.
            return d.degree >= int{max_nurb_order} || d.last_index >= int{db_max_count};
        })) {
        t.con.print("Too high a degree in rational b-spline %s.\n", say.noun);
        return false;
    }
    if (std::ranges::any_of(
            directions, [](const direction& d) { return d.degree < int{min_nurb_order} - 1; })) {
        t.con.print("Rational b-spline %s has invalid degree.\n", say.noun);
        return false;
    }
    return true;
}

// Of the flags, only the third matters; it is 0 for a rational B-spline.
bool read_rational_flag(param_reader& params, int flags) {
    constexpr int polynomial_flag = 3;
    bool rational = false;
    // All the flags are read although one counts, because the reader must stand at the first knot
    // when this returns.
    for (int flag = 1; flag <= flags; ++flag) {
        const int value = params.read_int_param();
        if (flag == polynomial_flag) rational = value == 0;
    }
    return rational;
}

std::optional<std::vector<double>> read_knots(translation& t, const direction& d,
                                              const refusals& say) {
    // A B-spline has as many knots as points and order together: last index 5 and degree 3 make 6
    // points of order 4, hence 10 knots.
    std::vector<double> knots = t.params.read_reals(d.count() + d.order());
    // A record that ends too soon gives a short list, which is treated as an empty range and never
    // reaches check_knot_vector. The exact cause goes to the debug output only.
    const knot_check check = knots.size() == d.count() + d.order()
                                 ? check_knot_vector(knots, d.order())
                                 : knot_check::empty_range;
    if (check == knot_check::good) return knots;
    t.debug.dbg_print(2, check == knot_check::empty_range
                             ? "Zero / negative range in knot vector.\n"
                             : "Knot vector is not monotonically increasing.\n");
    t.con.print("%s", say.bad_knots);
    return std::nullopt;
}

struct control_net {
    std::vector<double> weights;
    std::vector<vec3> points;

    // Some senders call a B-spline polynomial although its weights differ.
    std::uint16_t flags(bool called_rational) const {
        // Weights are compared with the first one and not with 1, since a common factor cancels
        // out: weights of 2, 2, 2 are still polynomial.
        const auto differs = [&](double w) { return std::abs(w - weights.front()) > zero_tol; };
        return called_rational || std::ranges::any_of(weights, differs) ? DB_RATIONAL : 0;
    }
};

std::optional<control_net> read_net(translation& t, std::size_t count, const de_matrix& m,
                                    const refusals& say) {
    control_net net{t.params.read_reals(count), {}};
    // The length is tested first, so the minimum is not taken of a list that came up short. Zero
    // and negative weights are refused along with tiny ones.
    if (net.weights.size() < count || std::ranges::min(net.weights) < zero_tol) {
        t.con.print("%s", say.bad_weight);
        return std::nullopt;
    }
    net.points.resize(count);
    for (vec3& point : net.points) {
        if (t.params.at_record_end()) return std::nullopt;
        // The points go through the matrix as they are read, so the finished body needs no further
        // transformation.
        point = xform_point(t.params.read_point(), m);
    }
    return net;
}

// Narrows the natural range to the limits in the file, as far as those make sense.
void read_limits(param_reader& params, double& start, double& end) {
    // Each limit is judged alone against the natural range, and start and end stay unchanged until
    // both are read. With a range of 0 to 1, limits 0.25 and 5 give 0.25 to 1, while 0.8 and 0.2
    // are in the wrong order and leave 0 to 1.
    const auto read_inside = [&](double otherwise) {
        const double limit = params.read_real_param();
        return limit < start || limit > end ? otherwise : limit;
    };
    const double from = read_inside(start);
    const double to = read_inside(end);
    if (from >= to) return;
    start = from;
    end = to;
}

}  // namespace

bool translate_nurb_curve(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    // An entity wanted only for its matrix is a success as soon as the matrix could be composed;
    // nothing is written for it.
    if (!m || e.matrix_only()) return m.has_value();
    if (!t.params.begin(e.de)) return false;
    // Values in braces are evaluated from left to right, so the index is sure to be read before
    // the degree.
    const direction u{t.params.read_int_param(), t.params.read_int_param()};
    if (!check_sizes(t, {u}, of_curve)) return false;
    const bool rational = read_rational_flag(t.params, 4);
    write_entity_header(t, e.de, e.attr);

    auto knots = read_knots(t, u, of_curve);
    if (!knots) return false;
    auto net = read_net(t, u.count(), *m, of_curve);
    if (!net) return false;

    // Has to be worked out before the next statement moves the weights out of the net.
    const std::uint16_t flags = net->flags(rational);
    ncurve_body curve =
        make_ncurve(std::move(*knots), std::move(net->points), std::move(net->weights));
    curve.head.flag1 = flags;
    read_limits(t.params, curve.head.startu, curve.head.endu);
    return write_logged_item(t, e, list, std::move(curve));
}

bool translate_nurb_surface(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || e.matrix_only()) return m.has_value();
    if (!t.params.begin(e.de)) return false;
    // The record gives both indices before both degrees, so the two directions are filled in turns
    // and not one after the other.
    direction u{t.params.read_int_param()};
    direction v{t.params.read_int_param()};
    u.degree = t.params.read_int_param();
    v.degree = t.params.read_int_param();
    if (!check_sizes(t, {u, v}, of_surface)) return false;
    const bool rational = read_rational_flag(t.params, 5);
    write_entity_header(t, e.de, e.attr);

    auto uknots = read_knots(t, u, of_surface);
    if (!uknots) return false;
    auto vknots = read_knots(t, v, of_surface);
    if (!vknots) return false;
    auto net = read_net(t, u.count() * v.count(), *m, of_surface);
    if (!net) return false;

    const std::uint16_t flags = net->flags(rational);
    nsurf_body surface = make_nsurf(u.count(), std::move(*uknots), std::move(*vknots),
                                    std::move(net->points), std::move(net->weights));
    surface.head.flag1 = flags;
    init_nsurf_header(surface.head, display_of(t.settings));
    // The limits for u stand before those for v, after the last control point. They are applied
    // before fix_degenerate_surface, which thus gets the surface with its final range.
    read_limits(t.params, surface.head.startu, surface.head.endu);
    read_limits(t.params, surface.head.startv, surface.head.endv);
    return write_logged_item(t, e, list, fix_degenerate_surface(std::move(surface), t.settings));
}

}  // namespace quintor::iges
