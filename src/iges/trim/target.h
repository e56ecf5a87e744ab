// The surface that is being trimmed, with all that is worked out once for it: its sample grid, and
// which edges of its range are a seam or a pole.
#pragma once

#include <limits>

#include "iges/evaluate/closest.h"

namespace quintor::iges {

// In units of trim_target::slack. Curves that miss a seam, a pole or one another by up to the first
// are taken to meet it; ends that are further apart than the second leave a gap.
inline constexpr double sender_tolerance = 10;
inline constexpr double widest_joint = 25;

class trim_target {
public:
    trim_target(surface_handle surface, const cfg_settings& settings);
    trim_target(const trim_target&) = delete;
    trim_target& operator=(const trim_target&) = delete;

    const surface_handle& surface() const { return surface_; }
    const uv_range& range() const { return surface_.range(); }
    const cfg_settings& settings() const { return settings_; }
    surface_search& search() { return search_; }

    // How closely a boundary is followed: ProjectTol, unless the face is too small for that.
    double tol() const { return fineness_ * settings_.project_tol; }

    // To which points are projected: Tolerance, but well within the above.
    double precision() const { return std::min(settings_.tolerance, tol() / 8); }

    // The unit of what a sender is forgiven. It is ProjectTol, but a finer one of those does not
    // make the sender any more exact: then it follows ChainTol.
    double slack() const { return std::max(fineness_ * usual_slack(), sender_slack_); }

    // Each tells the target what a boundary has shown of the face. True when that has changed the
    // lengths above, so that the boundary must be projected again.
    bool fit_to_size(double outline);
    bool forgive(double gap);
    void forget_size() { fit_to_size(std::numeric_limits<double>::infinity()); }

    // The widest gap in a boundary of some length that is inexactness and not a missing curve.
    double forgivable_gap(double outline) const;

    // Whether the edges at which that parameter starts and ends are one curve, the seam.
    bool closed(std::size_t direction) const { return closed_[direction]; }

    // The edges that are a point, or the tiny ring that trim_degenerate_edges leaves of one.
    edge_set poles() const { return poles_; }
    bool has_seam_and_pole() const { return poles_ != 0 && (closed_[along_u] || closed_[along_v]); }

    // The edge of the pole at which a point lies, or none.
    edge_set pole_at(const vec3& point) const;

    // On the surface, of the straight line between two pairs of parameters.
    double length_between(vec2 from, vec2 to) const;

private:
    struct pole {
        edge_set edge;
        vec3 point;
        double reach;
    };

    double usual_slack() const {
        return std::max(settings_.project_tol, 0.4 * settings_.chain_tol);
    }
    void survey();
    void survey(std::size_t direction);

    surface_handle surface_;
    const cfg_settings& settings_;
    double diameter_ = std::numeric_limits<double>::infinity();  // where the surface is a tube
    double fineness_ = 1;
    double sender_slack_ = 0;
    surface_search search_;
    std::array<bool, 2> closed_{};
    edge_set poles_ = 0;
    std::vector<pole> pole_places_;
};

}  // namespace quintor::iges
