/*
 * Samples the surface along the edges and middle of its range to find seams and poles, and derives
 * the working lengths from the size of the face. What counts as a seam or pole depends on slack()
 * and tol(), so fit_to_size and forgive survey again whenever they change these. The survey in
 * turn may lower diameter_, which the next fit_to_size reads.
 */
#include "iges/trim/target.h"

namespace quintor::iges {
namespace {

constexpr double widest_seam = 5;  // in units of the slack
constexpr double widest_pole = 8;  // in units of DegenerateTrimSize, or of the slack

// In units of tol(), which is refined to keep them so.
constexpr double shortest_outline = 200;
constexpr double thinnest_tube = 40;
constexpr double greatest_fineness = 1e-3;
constexpr double usual_gap = 5;             // in units of the slack
constexpr double forgivable_share = 0.002;  // of the outline

// Uneven, so that no symmetry of a surface brings them together.
constexpr std::array sample_shares = {0.0, 0.23, 0.56, 0.81, 1.0};

using line_samples = std::array<vec3, sample_shares.size()>;

// Points of the curve on which the parameter of `direction` is at a share of its range.
line_samples sample_line(const surface_handle& surface, std::size_t direction, double share) {
    line_samples points;
    vec2 uv;
    // Points of equal index on two lines of one direction differ only in this parameter, which is
    // what separation relies on.
    uv[direction] = surface.range()[direction].at(share);
    for (std::size_t i = 0; i < points.size(); ++i) {
        uv[across(direction)] = surface.range()[across(direction)].at(sample_shares[i]);
        points[i] = surface.point(uv);
    }
    return points;
}

// Compares points of equal share, so edges that trace the same curve in opposite senses count as
// apart.
double separation(const line_samples& a, const line_samples& b) {
    double widest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) widest = std::max(widest, vec_distance(a[i], b[i]));
    return widest;
}

// Measures from the first point. A closed ring whose ends coincide still has a size, because the
// samples between them lie elsewhere.
double extent(const line_samples& line) {
    line_samples first;
    first.fill(line.front());
    return separation(line, first);
}

}  // namespace

// search_ is built from precision(), which reads settings_ and fineness_, so both must stay
// declared before it. The first survey runs at full ProjectTol to find the diameter; forget_size
// then refines the tolerance if the surface is a thin tube.
trim_target::trim_target(surface_handle surface, const cfg_settings& settings)
    : surface_(std::move(surface)), settings_(settings), search_(surface_, precision()) {
    survey();
    forget_size();
}

// An outline of 1 with a ProjectTol of 0.01 wants 1 / 200 = 0.005, a fineness of 0.5, unless a
// thin tube asks for less. An infinite outline leaves only the tube to decide.
bool trim_target::fit_to_size(double outline) {
    const double wanted = std::min(outline / shortest_outline, diameter_ / thinnest_tube);
    const double fineness = std::clamp(wanted / settings_.project_tol, greatest_fineness, 1.0);
    if (fineness == fineness_) return false;
    fineness_ = fineness;
    // The search was made for the old precision().
    search_ = surface_search(surface_, precision());
    survey();
    return true;
}

bool trim_target::forgive(double gap) {
    if (gap <= usual_gap * slack()) return false;
    // A gap of 0.5 sets the sender's slack to 0.1, so that it becomes the usual gap. The search
    // stays as it is, since precision() does not depend on slack().
    sender_slack_ = gap / usual_gap;
    survey();
    return true;
}

double trim_target::forgivable_gap(double outline) const {
    // Uses usual_slack(), not slack(), so gaps forgiven earlier do not widen what may be forgiven
    // next. An outline of 1000 allows at least 2.
    return std::max(forgivable_share * outline, usual_gap * usual_slack());
}

// The pass for each direction adds to the poles, so they are cleared first. diameter_ is kept and
// can only fall.
void trim_target::survey() {
    poles_ = 0;
    pole_places_.clear();
    survey(along_u);
    survey(along_v);
}

// A narrow strip also has close or short edges; but there the middle is no different.
void trim_target::survey(std::size_t direction) {
    constexpr double contrast = 4;
    const line_samples low = sample_line(surface_, direction, 0);
    const line_samples middle = sample_line(surface_, direction, 0.5);
    const line_samples high = sample_line(surface_, direction, 1);

    const double seam_width = separation(low, high);
    const double diameter = separation(low, middle);
    // On a closed tube the middle line lies opposite the seam, so its distance approximates the
    // diameter. A flat strip of width 1 has a seam width of 1 and a middle distance of 0.5, and
    // fails the contrast.
    if (diameter > contrast * seam_width + zero_tol) diameter_ = std::min(diameter_, diameter);
    closed_[direction] =
        seam_width <= widest_seam * slack() && diameter > contrast * std::max(seam_width, tol());

    const double ring_size = std::max(slack(), settings_.degenerate_trim_size);
    for (const auto& [edge, line] :
         {std::pair{low_edge(direction), low}, {high_edge(direction), high}}) {
        const double size = extent(line);
        if (size <= widest_pole * ring_size && extent(middle) > contrast * std::max(size, tol())) {
            poles_ |= edge;
            // The reach is measured from one sample on the edge, so it includes the size of the
            // ring as well as the sender's inexactness.
            pole_places_.push_back({edge, line.front(), size + sender_tolerance * slack()});
        }
    }
}

edge_set trim_target::pole_at(const vec3& point) const {
    for (const pole& place : pole_places_) {
        // Where reaches overlap, the first pole found answers, those at the ends of u before those
        // of v.
        if (vec_distance(point, place.point) <= place.reach) return place.edge;
    }
    return 0;
}

double trim_target::length_between(vec2 from, vec2 to) const {
    constexpr double parts_of_range = 8;
    // A step over half the range is measured in 5 pieces, one over the whole range or more in 9.
    // The sum is of chords, so it does not exceed the true length.
    const int parts =
        1 + static_cast<int>(parts_of_range * std::min(range().share(to - from), 1.0));
    double length = 0;
    vec3 last = surface_.point(from);
    for (int i = 1; i <= parts; ++i) {
        const vec3 next = surface_.point(vec2_lerp(from, to, static_cast<double>(i) / parts));
        length += vec_distance(last, next);
        last = next;
    }
    return length;
}

}  // namespace quintor::iges
