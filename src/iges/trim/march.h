// The march: walking a curve over a surface in steps that keep within ProjectTol of it. One march
// serves curves in space and curves in the surface's parameters; a surface_path says which.
//
// Where the curve leaves the range, the march keeps to the edge until the curve comes back, unless
// the surface goes on somewhere else, as it does beyond a seam or a pole.
#pragma once

#include <optional>
#include <vector>

#include "iges/evaluate/curve.h"
#include "iges/trim/target.h"

namespace quintor::iges {

// Where a point of the curve falls on the surface.
struct path_point {
    double t = 0;
    vec2 uv;  // inside the range
    surface_point at;
    vec2 rate;            // of uv by t
    vec2 rate_on_edge;    // of either parameter by t while the other stands still
    vec2 outside;         // how far the curve is beyond the range, as lengths; negative below it
    double distance = 0;  // of the curve from at.p
    vec2 shift;           // the whole turns that are added to a curve in the parameters

    // The edges that the curve has passed by more than a length.
    edge_set beyond(double length) const;
};

// In units of ProjectTol: a curve that gets so far beyond an edge has left the range. Less is put
// down to its sender's tolerance.
inline constexpr double off_surface = 2;

class surface_path {
public:
    surface_path(const curve_handle& curve, trim_target& target) : curve_(curve), target_(target) {}
    surface_path(const surface_path&) = delete;
    surface_path& operator=(const surface_path&) = delete;
    virtual ~surface_path() = default;

    const curve_handle& curve() const { return curve_; }
    trim_target& target() const { return target_; }

    virtual path_point start() = 0;
    virtual double first_step(const path_point& start) const = 0;

    // The point at t, on the part of the surface where a neighbour lies.
    virtual path_point at(double t, piece side, const path_point& neighbour) const = 0;

    // The same point of the curve on a part of the surface that suits it clearly better.
    virtual std::optional<path_point> elsewhere(const path_point& /*point*/) {
        return std::nullopt;
    }

private:
    const curve_handle& curve_;
    trim_target& target_;
};

// The two tangents differ where pieces of the curve meet, and where it meets an edge.
struct trace_point {
    vec3 point;
    vec2 uv;
    vec3 arriving;
    vec3 leaving;
    bool after_gap = false;  // the trace does not lead here from the point before
    double t = 0;            // these two as in path_point
    double distance = 0;
};

struct trace {
    std::vector<trace_point> points;
    double farthest_outside = 0;
};

// None when the curve takes more steps, or has more gaps, than any boundary can.
std::optional<trace> march_curve_on_surface(surface_path& path);

}  // namespace quintor::iges
