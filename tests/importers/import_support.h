// Running an importer on a text, and evaluating what it wrote.
#pragma once

#include <string>
#include <vector>

#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {

struct imported : run_result, design {
    std::string bytes;  // empty when no file was left

    std::vector<int> types() const;

    // The body of the only item of a kind.
    template <class Body>
    Body only() const {
        const std::vector<Body> bodies = all<Body>();
        EXPECT_EQ(bodies.size(), 1U);
        return bodies.at(0);
    }
};

// `command` is the program and its options.
imported run_import(arguments command, std::string_view text);

// A row of the reports of vdaload and spacload.
std::string report_row(const char* kind, int translated, int discarded);

// By the recurrence of the B-spline basis.
vec3 point_at(const ncurve_body& curve, double u);
vec3 point_at(const nsurf_body& surface, double u, double v);

// The cubic from p0 to p1 with the derivatives d0 and d1 there.
vec3 hermite(const vec3& p0, const vec3& d0, const vec3& p1, const vec3& d1, double t);

}  // namespace quintor::test
