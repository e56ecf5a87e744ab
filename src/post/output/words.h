// The number of one NC word: its limits, its increment and its text.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "post/input/job.h"

namespace quintor::post {

class word_formatter {
public:
    explicit word_formatter(post_job& job);

    int active_turret = 1;
    bool IncrementalAxes;

    // Whether the second turret works from the other side of the spindle.
    bool mirrored() const { return active_turret != 1 && job_.m.RevTurret2; }

    bool is_incremental(letter c) const { return incremental_[c]; }

    // Whether the letter has a last value: an absolute word that was never written is never
    // unchanged. Increments start from 0.
    bool has_last(letter c) const { return written_[c] || writes_increment(c); }

    // The value last written for the letter, scaled: the output's own memory, which nothing else
    // writes.
    double last(letter c) const { return last_[c]; }
    void forget_last(letter c) { last_[c] = 0; }

    // The control has taken the axis back to where a word of this value, as last() gives it, left
    // it: the next increment counts from there.
    void moved_to(letter c, double last) {
        if (c != no_letter) last_[c] = last;
    }
    void SetIncFlag(letter c) { incremental_[c] = c != no_letter; }

    // After MULT and ADD. Warns of a value beyond the letter's limits.
    double scaled(letter c, double value);

    // The number to write for a scaled value, which becomes the letter's last one. Nothing for an
    // increment that is too small to write.
    std::optional<double> CheckInc(letter c, double value);

    std::string FormatWord(letter c, double value);
    double ReadBackWord(std::string_view text);

    // In the toolpath's units: the letter's last digit, and a value rounded as it is written.
    double resolution(letter c) const;
    double as_written(letter c, double value) const;

    // The same for an axis, which stays where it is when its word is too small a change to write.
    double axis_position(letter c, double value) const;

private:
    bool writes_increment(letter c) const;
    void warn(std::string_view message);
    bool is_diameter(letter c) const { return job_.m.ByDiam && c == job_.VCode(); }
    double digits_per_unit(letter c) const;
    std::uint64_t in_last_digits(letter c, double value);

    post_job& job_;
    std::bitset<index_count> incremental_;
    std::bitset<index_count> written_;
    std::array<double, index_count> last_{};
};

}  // namespace quintor::post
