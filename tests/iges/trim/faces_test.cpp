// Faces of known area on closed surfaces, with their boundaries given in space alone. Each is tried
// as it stands, and then turned, scaled, shuffled, reversed and made inexact.

#include <random>

#include "../evaluate/shapes.h"
#include "iges/entities/nurb_items.h"
#include "judge.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;
using curves = std::vector<db_body>;

constexpr double project_tol = 0.0004;

vec3 radial(double angle) { return {std::cos(angle), std::sin(angle), 0}; }
vec3 at(double radius, double angle, double z) { return radius * radial(angle) + vec3{0, 0, z}; }

db_arc parallel(double radius, double z, double from = 0, double to = two_pi) {
    return {{0, 0, z}, {0, 0, 1}, radial(from), to - from, radius};
}

// In the half plane of an angle, about a point at some distance from the axis.
db_arc meridian(double angle, double centre, double radius, double from, double to) {
    const vec3 start = std::cos(from) * radial(angle) + vec3{0, 0, std::sin(from)};
    return {centre * radial(angle), vec_cross(radial(angle), {0, 0, 1}), start, to - from, radius};
}

// Of the cylinder of radius 1.
curves panel(double from, double to, double low, double high) {
    return {parallel(1, low, from, to), db_line{at(1, to, low), at(1, to, high)},
            parallel(1, high, from, to), db_line{at(1, from, high), at(1, from, low)}};
}

// Of the cone of radius 3 and height 4.
curves wedge(double from, double to) {
    return {parallel(3, 0, from, to), db_line{at(3, to, 0), {0, 0, 4}},
            db_line{{0, 0, 4}, at(3, from, 0)}};
}

// Of the sphere of radius 2, from the equator up.
curves gore(double from, double to) {
    return {parallel(2, 0, from, to), meridian(to, 0, 2, 0, pi / 2),
            meridian(from, 0, 2, 0, pi / 2)};
}

db_arc pole_to_pole(double angle) { return meridian(angle, 0, 2, -pi / 2, pi / 2); }

// On that sphere, around a direction. It encloses an area of 8 pi (1 - cos(opening)).
db_arc spot(const vec3& direction, double opening) {
    const vec3 n = vec_normalize(direction, 0);
    return {2 * std::cos(opening) * n, n, vec_normalize(vec_cross(n, {1, 2, 3}), 0), two_pi,
            2 * std::sin(opening)};
}
double spot_area(double opening) { return 8 * pi * (1 - std::cos(opening)); }

// Of the torus with the radii 3 and 1.
curves bend(double from, double to, double low, double high) {
    return {parallel(3 + std::cos(low), std::sin(low), from, to), meridian(to, 3, 1, low, high),
            parallel(3 + std::cos(high), std::sin(high), from, to),
            meridian(from, 3, 1, low, high)};
}
double bend_area(double sweep, double low, double high) {
    return sweep * (3 * (high - low) + std::sin(high) - std::sin(low));
}

struct face_case {
    const char* name;
    nsurf_body surface;
    std::vector<curves> boundaries;  // the first is named as the outer one
    double area;
    std::size_t loops = 1;  // 0 where more than one count is right
};

void PrintTo(const face_case& face, std::ostream* out) { *out << face.name; }

std::vector<face_case> face_cases() {
    const nsurf_body tube = cylinder(1, 3);
    const nsurf_body tip = cone(3, 4);
    const nsurf_body ball = sphere(2);
    const nsurf_body ring = torus(3, 1);
    const curves whole_ball = {pole_to_pole(0), pole_to_pole(0)};
    const db_line seam{at(1, 0, 0), at(1, 0, 3)};
    return {
        {"cylinder", tube, {panel(0, two_pi, 0, 3)}, 6 * pi},
        {"cylinder_of_half_circles",
         tube,
         {{seam, parallel(1, 3, 0, pi), parallel(1, 3, pi, two_pi), seam, parallel(1, 0, 0, pi),
           parallel(1, 0, pi, two_pi)}},
         6 * pi},
        {"cylinder_cut_open_elsewhere", tube, {panel(2, 2 + two_pi, 1, 2)}, two_pi, 0},
        {"cylinder_between_rings",
         tube,
         {{parallel(1, 1, 1, 1 + two_pi)}, {parallel(1, 3)}},
         4 * pi},
        {"panel_after_the_seam", tube, {panel(0, pi, 0, 3)}, 3 * pi},
        {"panel_before_the_seam", tube, {panel(pi, two_pi, 0, 3)}, 3 * pi},
        {"panel_over_the_seam", tube, {panel(-1, 2, 1, 2)}, 3, 2},
        {"strip_over_the_seam", tube, {panel(-1, 1, 1, 1.012)}, 0.024, 2},
        {"sliver_at_the_seam", tube, {panel(0, 0.003, 0, 3)}, 0.009},
        {"window_over_the_seam", tube, {panel(0, two_pi, 0, 3), panel(-1, 1, 1, 2)}, 6 * pi - 2, 3},
        {"window_at_the_seam", tube, {panel(0, two_pi, 0, 3), panel(-1, 0, 1, 2)}, 6 * pi - 1, 2},
        {"window_named_as_outer", tube, {panel(1, 2, 1, 2), panel(0, two_pi, 0, 3)}, 6 * pi - 1, 2},
        {"cone", tip, {wedge(0, two_pi)}, 15 * pi},
        {"cone_by_its_rim", tip, {{parallel(1.5, 2)}}, 15 * pi / 4},
        {"wedge_after_the_seam", tip, {wedge(0, 2)}, 15},
        {"wedge_before_the_seam", tip, {wedge(-2, 0)}, 15},
        {"wedge_over_the_seam", tip, {wedge(-1, 1)}, 15, 0},
        {"sphere", ball, {whole_ball}, 16 * pi},
        {"gore_before_the_seam", ball, {gore(-pi, 0)}, 4 * pi},
        {"gore_over_the_seam", ball, {gore(-1, 2)}, 12, 0},
        {"gore_by_one_arc_over_the_pole",
         ball,
         {{parallel(2, 0, 1, 1 + pi), meridian(1, 0, 2, 0, pi)}},
         4 * pi},
        {"lune", ball, {{pole_to_pole(1), pole_to_pole(3)}}, 16},
        {"half_by_a_circle_over_both_poles",
         ball,
         {{meridian(1, 0, 2, 0.3, 0.3 + two_pi)}},
         8 * pi},
        {"half_by_a_circle_along_the_seam", ball, {{meridian(0, 0, 2, 0.3, 0.3 + two_pi)}}, 8 * pi},
        {"spot_over_the_seam", ball, {{spot({1, 0.1, 0.2}, 0.5)}}, spot_area(0.5), 2},
        {"spot_that_grazes_the_pole", ball, {{spot({0, std::tan(0.51), 1}, 0.5)}}, spot_area(0.5)},
        {"sphere_of_holes_alone",
         ball,
         {{spot({0, 1, 0}, 0.5)}, {spot({0, -1, 0.3}, 0.4)}},
         16 * pi - spot_area(0.5) - spot_area(0.4),
         2},
        {"torus", ring, {bend(0, two_pi, 0, two_pi)}, 12 * pi * pi},
        {"pipe_bend", ring, {bend(-2, 0, 0, two_pi)}, 12 * pi},
        {"fillet_below_the_seam", ring, {bend(0, two_pi, -1, 0)}, bend_area(two_pi, -1, 0)},
        {"patch_over_both_seams", ring, {bend(-1, 1, -1, 2)}, bend_area(2, -1, 2), 4},
    };
}

// How a sender might state the same face otherwise. Variant 0 changes nothing.
class sender {
public:
    explicit sender(unsigned variant) : variant_(variant), random_(variant) {
        if (variant == 0) return;
        const view_record frame =
            make_frame(direction(), direction(), cfg_settings{}.calc()).value();
        scale_ = variant % 3 == 0 ? 20 : 1;
        place_ = mat_mul(mat_scaling(scale_), {frame.matrix, 30 * direction()});
    }

    double scale() const { return scale_; }
    std::string settings() const { return variant_ % 4 == 3 ? "FixDegenerateSurf 0" : ""; }

    iges_model write(const face_case& face) {
        iges_model model;
        nsurf_body surface = face.surface;
        xform_points(surface.points, place_);
        const int base = add_surface(model, surface);
        std::vector<int> boundaries;
        for (const curves& boundary : face.boundaries) {
            std::vector<int> members;
            for (const db_body& curve : boundary)
                members.push_back(add_curve(model, restate(curve)));
            if (variant_ != 0) std::ranges::shuffle(members, random_);
            boundaries.push_back(add_boundary(model, 0, add_composite(model, members)));
        }
        add_face(model, base, boundaries.front(), {boundaries.begin() + 1, boundaries.end()});
        return model;
    }

private:
    vec3 direction() {
        std::normal_distribution normal;
        return vec_normalize({normal(random_), normal(random_), normal(random_)}, 0);
    }

    ncurve_body restate(const db_body& curve) {
        ncurve_body nurb = to_nurb_curve(curve).value();
        xform_points(nurb.points, place_);
        if (variant_ != 0 && random_() % 2 == 0) reverse_nurb_curve(nurb);
        if (variant_ % 2 == 1) {
            for (vec3& point : nurb.points) point += 2 * project_tol * direction();
        }
        return nurb;
    }

    unsigned variant_;
    std::mt19937 random_;
    double scale_ = 1;
    de_matrix place_;
};

class Faces : public testing::TestWithParam<face_case> {};

TEST_P(Faces, HaveTheirAreaAndClosedLoops) {
    constexpr unsigned variants = 4;
    const face_case& face = GetParam();
    for (unsigned variant = 0; variant < variants; ++variant) {
        SCOPED_TRACE(variant);
        sender other(variant);
        const iges_model model = other.write(face);
        const loaded result = load_iges(model, {}, other.settings());
        const auto found = judge_faces(result.dsn, 5 * project_tol);
        const double area = face.area * other.scale() * other.scale();
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(result.counted(144), std::pair(1, 0));
        EXPECT_NEAR(found[0].area, area, 0.001 * area + 10 * project_tol * other.scale());
        if (face.loops != 0) {
            EXPECT_EQ(found[0].loops, face.loops);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, Faces, testing::ValuesIn(face_cases()),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace quintor::test
