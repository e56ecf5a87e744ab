#include "importers/common/spline.h"

#include "platform/fatal.h"

namespace quintor {

// With h the intervals, d the chord slopes and s half the second derivative, each inner point has
//     h[j-1] s[j-1] + 2 (h[j-1] + h[j]) s[j] + h[j] s[j+1] = 3 (d[j] - d[j-1]).
// The system is diagonally dominant, so it needs no pivots.
std::vector<vec3> conspline(std::span<const vec3> values, std::span<const double> intervals) {
    QUINTOR_ASSERT(!intervals.empty() && values.size() == intervals.size() + 1);
    const std::size_t last = intervals.size();
    const std::span<const double> h = intervals;

    std::vector<vec3> slopes(last + 1);
    for (std::size_t j = 0; j < last; ++j) slopes[j] = (values[j + 1] - values[j]) / h[j];

    std::vector<double> upper(last);  // the elimination leaves s[j] + upper[j] s[j+1] = right[j]
    std::vector<vec3> right(last);
    for (std::size_t j = 1; j < last; ++j) {
        const double diagonal = 2 * (h[j - 1] + h[j]) - h[j - 1] * upper[j - 1];
        upper[j] = h[j] / diagonal;
        right[j] = (3 * (slopes[j] - slopes[j - 1]) - h[j - 1] * right[j - 1]) / diagonal;
    }

    slopes[last] = slopes[last - 1] + right[last - 1] * h[last - 1] / 3;
    vec3 s_next;
    for (std::size_t j = last; j-- > 0;) {
        const vec3 s = right[j] - upper[j] * s_next;
        slopes[j] -= (2 * s + s_next) * h[j] / 3;
        s_next = s;
    }
    return slopes;
}

std::vector<double> chord_lengths(std::span<const vec3> points) {
    std::vector<double> lengths;
    lengths.reserve(points.size());
    for (std::size_t i = 1; i < points.size(); ++i) {
        lengths.push_back(vec_distance(points[i - 1], points[i]));
    }
    return lengths;
}

}  // namespace quintor
