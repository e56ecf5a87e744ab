// The range of a parameter, cut where the polynomial pieces of a curve or surface meet.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "iges/evaluate/kernel.h"
#include "iges/settings/settings.h"

namespace quintor::iges {

class span_table {
public:
    span_table() = default;

    // A joint within zero_tol of the one before it, or of an end, makes no span.
    span_table(interval range, std::span<const double> joints) {
        breaks_.push_back(range.lo);
        for (const double joint : joints) {
            if (joint > breaks_.back() + zero_tol && joint < range.hi - zero_tol) {
                breaks_.push_back(joint);
            }
        }
        breaks_.push_back(range.hi);
    }

    // For a Spline or a Surface, whose pieces meet at whole numbers.
    static span_table of_nodes(interval range, std::size_t nodes) {
        std::vector<double> joints(nodes);
        for (std::size_t i = 0; i < nodes; ++i) joints[i] = static_cast<double>(i);
        return {range, joints};
    }

    interval range() const { return {breaks_.front(), breaks_.back()}; }
    std::size_t count() const { return breaks_.size() - 1; }
    interval operator[](std::size_t index) const { return {breaks_[index], breaks_[index + 1]}; }

    // Of the span that holds t, or of the nearest.
    std::size_t index_of(double t) const {
        const auto inner = breaks_.begin() + 1;
        return static_cast<std::size_t>(std::upper_bound(inner, breaks_.end() - 1, t) - inner);
    }
    interval span_of(double t) const { return (*this)[index_of(t)]; }

    // The ends of the parts when each span is cut into so many equal ones.
    std::vector<double> subdivided(std::size_t parts) const {
        std::vector<double> ends;
        ends.reserve(count() * parts + 1);
        for (std::size_t span = 0; span < count(); ++span) {
            for (std::size_t i = 0; i < parts; ++i) {
                ends.push_back(
                    (*this)[span].at(static_cast<double>(i) / static_cast<double>(parts)));
            }
        }
        ends.push_back(breaks_.back());
        return ends;
    }

private:
    std::vector<double> breaks_;
};

}  // namespace quintor::iges
