// Statements that are known by the keyword with which they begin. A table of their kinds has a row
// for each kind, with its `keyword`, in the order of the report.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "importers/common/report.h"
#include "platform/text.h"

namespace quintor {

// The index of the first kind whose keyword begins the text, so a keyword that begins another
// must stand after it.
template <class Kind, std::size_t Count>
std::optional<std::size_t> kind_of_statement(const std::array<Kind, Count>& kinds,
                                             std::string_view text) {
    for (std::size_t i = 0; i < Count; ++i) {
        if (text.starts_with(kinds[i].keyword)) return i;
    }
    return std::nullopt;
}

// Whether the text, which is no statement, could be one whose keyword the input cut short.
template <class Kind, std::size_t Count>
bool begins_keyword(const std::array<Kind, Count>& kinds, std::string_view text) {
    text = trim_right(text);
    return std::ranges::any_of(kinds,
                               [text](const Kind& kind) { return kind.keyword.starts_with(text); });
}

// A row of the report for each kind.
template <class Kind, std::size_t Count>
std::vector<tally> tallies_of(const std::array<Kind, Count>& kinds) {
    std::vector<tally> tallies;
    tallies.reserve(Count);
    for (const Kind& kind : kinds) tallies.push_back({kind.keyword});
    return tallies;
}

}  // namespace quintor
