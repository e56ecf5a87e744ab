// Random milling jobs for round trips. Their geometry is true: every arc starts and ends on its
// circle, in a plane of its own.
#pragma once

#include <random>
#include <vector>

#include "toolpath/format/records.h"

namespace quintor::test {

struct random_job_kind {
    bool metric = false;           // some tools are
    bool five_axis_holes = false;  // some holes are drilled along tilted axes
};

// The constructor builds the whole job: for each of three tools a rapid, a plunge, twenty cutting
// steps, a retract and a drill cycle, then the end-of-file record. Every choice is drawn from
// random_, so a failing seed can be run again. at_ carries the tool's position from one move to
// the next, which is how an arc knows where it starts.
class random_toolpath {
public:
    explicit random_toolpath(unsigned seed, random_job_kind kind = {})
        : random_(seed), kind_(kind) {
        for (std::int16_t tool = 1; tool <= 3; ++tool) {
            // With metric off nothing is drawn here, so the same seed gives a different job, not
            // just other flags, when it is on.
            const bool metric = kind_.metric && chance(0.5);
            records.push_back({INC_TOOL_CHANGE,
                               inc_tool_change{.tool_number = tool,
                                               .units_flags = metric ? inc_tool_change::metric_flag
                                                                     : std::uint16_t{0}}});
            move(INC_RAPID, point());
            move(INC_PLUNGE, at_ - vec3{0, 0, 1});
            for (int i = 0; i < 20; ++i) cut();
            move(INC_RAPID, at_ + vec3{0, 0, 1});
            drill();
        }
        records.push_back({INC_END_OF_FILE, std::monostate{}});
    }

    std::vector<inc_record> records;

private:
    double real(double low, double high) {
        return std::uniform_real_distribution(low, high)(random_);
    }
    bool chance(double odds) { return real(0, 1) < odds; }
    vec3 point() { return {real(-10, 10), real(-10, 10), real(-10, 10)}; }

    void move(inc_code code, const vec3& to) {
        records.push_back({code, vec3_to_vec3f(to)});
        // at_ keeps the unrounded point while the record holds floats, so arcs meet their
        // neighbours to float precision.
        at_ = to;
    }

    void cut() {
        if (chance(0.2)) records.push_back({INC_FEED_RATE, static_cast<float>(real(1, 50))});
        // Six steps in ten are a single arc or line; the rest go on to a compensated run, which
        // keeps one side and has at least one move.
        if (chance(0.6)) return chance(0.5) ? arc() : move(INC_LINEAR, point());
        const inc_code side = chance(0.5) ? INC_COMP_LEFT : INC_COMP_RIGHT;
        do {
            move(side, point());
            if (chance(0.5)) arc();
        } while (chance(0.5));
        move(INC_COMP_CANCEL, point());
    }

    void arc() {
        const vec3 normal = vec_normalize(point(), 0);
        const vec3 out = vec_normalize(vec_cross(normal, point()), 0);
        const double radius = real(0.1, 3);
        // out is a unit vector across the normal, so stepping back along it by the radius puts at_
        // on the circle. With at_ (5, 0, 0), out (1, 0, 0) and radius 2 the centre is (3, 0, 0).
        const db_arc circle{at_ - radius * out, normal, out, 0, radius};
        // The angles stay short of 0 and of a full turn, about 6.283. One arc in ten leaves at_
        // alone and so ends where it starts.
        if (chance(0.9)) at_ = arc_point(circle, real(0.1, 6.2));
        records.push_back({chance(0.5) ? INC_ARC_CW : INC_ARC_CCW,
                           inc_arc{vec3_to_vec3f(circle.center), vec3_to_vec3f(normal),
                                   vec3_to_vec3f(at_), static_cast<float>(radius)}});
    }

    void drill() {
        records.push_back(
            {INC_DRILL_CYCLE, inc_drill_cycle{.plunge_rate = 5, .between_holes = 11}});
        // A cycle has at least one hole, and 1 / 0.3 or about 3.3 on average. Holes leave at_ as
        // it is.
        do {
            const vec3f top = vec3_to_vec3f(point());
            const float bottom = top.z - static_cast<float>(real(0.1, 2));
            if (kind_.five_axis_holes && chance(0.5)) {
                const vec3f axis = vec3_to_vec3f(vec_normalize(point(), 0));
                records.push_back({INC_HOLE5, inc_hole5{top, bottom, axis}});
            } else {
                records.push_back({INC_HOLE, inc_hole{top, bottom}});
            }
        } while (chance(0.7));
        records.push_back({INC_CYCLE_OFF, std::monostate{}});
    }

    std::mt19937 random_;
    random_job_kind kind_;
    vec3 at_;
};

}  // namespace quintor::test
