// Matchers that many tests need.
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "platform/fatal.h"
#include "support/files.h"

namespace quintor::test {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// Matches a vec3 or vec3f within a distance of the point.
inline auto near(const vec3& point, double tolerance = 1e-9) {
    struct matcher {
        using is_gtest_matcher [[maybe_unused]] = void;
        vec3 point;
        double tolerance;

        bool MatchAndExplain(const vec3& v, std::ostream* /*why*/) const {
            return vec_distance(v, point) <= tolerance;
        }
        bool MatchAndExplain(const vec3f& v, std::ostream* why) const {
            return MatchAndExplain(vec3f_to_vec3(v), why);
        }
        void DescribeTo(std::ostream* out) const {
            *out << "within " << tolerance << " of " << point;
        }
        void DescribeNegationTo(std::ostream* out) const { DescribeTo(&(*out << "not ")); }
    };
    return matcher{point, tolerance};
}

// The message with which the work ends the program; "(no exit)" when it does not.
std::string exit_message(auto work) {
    try {
        work();
    } catch (const program_exit& exit) {
        return exit.message;
    }
    return "(no exit)";
}

}  // namespace quintor::test
