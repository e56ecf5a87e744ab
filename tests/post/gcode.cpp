#include "post/gcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numbers>
#include <sstream>

namespace quintor::test {
namespace {

constexpr double turn = 2 * std::numbers::pi;
constexpr double same_point = 1e-9;
constexpr double radius_mismatch = 5e-4;

// From one direction to another in the sense of the code, in [0, 2 pi).
double angle_between(xy from, xy to, int code) {
    const double angle = std::arg(to / from) * (code == 3 ? 1 : -1);
    return angle < 0 ? angle + turn : angle;
}

xy centre_from_radius(const segment& s, double radius) {
    const xy half = (s.end - s.start) / 2.0;
    EXPECT_GT(std::abs(half), same_point) << "a radius cannot give a full circle";
    EXPECT_LE(std::abs(half), radius + 1e-6) << "the radius does not span the chord";
    const double rise = std::sqrt(std::max(radius * radius - std::norm(half), 0.0));
    return s.start + half + half / std::abs(half) * xy(0, s.code == 3 ? rise : -rise);
}

}  // namespace

double segment::sweep() const {
    const bool closed = std::abs(end - start) < same_point;
    return (closed ? turn : angle_between(start - centre, end - centre, code)) *
           (code == 3 ? 1 : -1);
}

double segment::length() const {
    return is_arc() ? std::abs(sweep() * (start - centre)) : std::abs(end - start);
}

xy segment::at(double fraction) const {
    if (!is_arc()) return start + (end - start) * fraction;
    const double radius = std::lerp(std::abs(start - centre), std::abs(end - centre), fraction);
    return centre + std::polar(radius, std::arg(start - centre) + sweep() * fraction);
}

double segment::distance_to(xy p) const {
    double fraction = 0;
    if (is_arc()) {
        fraction = angle_between(start - centre, p - centre, code) / std::abs(sweep());
    } else if (end != start) {
        fraction = ((p - start) / (end - start)).real();
    }
    return std::min(std::abs(p - at(std::clamp(fraction, 0.0, 1.0))), std::abs(p - start));
}

std::vector<segment> read_gcode(std::string_view program, bool incremental_centres) {
    constexpr int drill_cycle = 81;
    std::vector<segment> path;
    segment s;
    bool incremental = false;
    double direction = 0;
    double speed = 0;
    double cycle_start = 0;  // the X to which the holes of a cycle return
    double bottom = 0;
    std::istringstream lines{std::string(program)};
    for (std::string block; std::getline(lines, block);) {
        SCOPED_TRACE(block);
        std::map<char, double> words;
        std::istringstream text(block);
        for (std::string word; text >> word;) {
            const double value = std::stod(word.substr(1));
            const int code = static_cast<int>(value);
            if (word[0] == 'G' && (code <= 3 || code == 80)) {
                s.code = code == 80 ? -1 : code;  // after G80, a move needs its code
            } else if (word[0] == 'G' && code == drill_cycle) {
                if (s.code != drill_cycle) cycle_start = s.end.real();
                s.code = code;
            } else if (word[0] == 'G' && (code == 90 || code == 91)) {
                incremental = code == 91;
            } else if (word[0] == 'M' && code >= 3 && code <= 5) {
                direction = code == 3 ? 1 : code == 4 ? -1 : 0;
            } else if (word[0] != 'G' && word[0] != 'M') {
                EXPECT_TRUE(words.emplace(word[0], value).second);
            }
        }
        const auto has = [&words](char c) { return words.contains(c); };
        if (has('F')) s.feed = words['F'];
        if (has('S')) speed = words['S'];
        s.spindle = speed * direction;
        if (!has('X') && !has('Y') && !has('I') && !has('R')) continue;

        EXPECT_GE(s.code, 0) << "a move without a motion code";
        s.start = s.end;
        if (s.code == drill_cycle) {
            if (has('X')) bottom = words['X'];
            if (has('Y')) s.end.imag(words['Y']);
            path.push_back(s);
            path.back().end.real(bottom);
            s.end.real(cycle_start);
            continue;
        }
        if (has('X')) s.end.real(words['X'] + (incremental ? s.start.real() : 0));
        if (has('Y')) s.end.imag(words['Y'] + (incremental ? s.start.imag() : 0));
        if (s.is_arc() && has('R')) {
            s.centre = centre_from_radius(s, words['R']);
        } else if (s.is_arc()) {
            s.centre = xy(words['I'], words['J']) + (incremental_centres ? s.start : xy());
            EXPECT_NEAR(std::abs(s.start - s.centre), std::abs(s.end - s.centre), radius_mismatch);
        }
        path.push_back(s);
    }
    return path;
}

}  // namespace quintor::test
