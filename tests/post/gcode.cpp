/*
 * Turns the text of an NC program into a list of segments and measures lines and arcs on them. One
 * `control` reads the lines in order and keeps position, motion code, feed and spindle between
 * them, so a block means something only after those before it. Within a block the words are
 * gathered first and the move is made last. Points are complex numbers, which makes a quotient of
 * two directions the turn between them.
 */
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
    // `std::arg` of the quotient is the counter-clockwise angle, from -pi to pi; other codes than
    // 3 flip its sign. From +X to +Y is 90 degrees for code 3, but -90 and so 270 for code 2.
    // Equal directions give 0, never a whole turn.
    const double angle = std::arg(to / from) * (code == 3 ? 1 : -1);
    return angle < 0 ? angle + turn : angle;
}

// The centre lies on the perpendicular through the middle of the chord, to the left of the travel
// for code 3 and to the right otherwise. That picks the arc of at most half a turn. From (0, 0) to
// (2, 0) with the square root of 2 as radius, the rise is 1 and the centre (1, 1) for G3 or (1,
// -1) for G2.
xy centre_from_radius(const segment& s, double radius) {
    const xy half = (s.end - s.start) / 2.0;
    EXPECT_GT(std::abs(half), same_point) << "a radius cannot give a full circle";
    EXPECT_LE(std::abs(half), radius + 1e-6) << "the radius does not span the chord";
    // On a half circle, rounding can make the half chord slightly longer than the radius. The
    // floor of 0 then puts the centre in the middle of the chord instead of taking the root of a
    // negative number.
    const double rise = std::sqrt(std::max(radius * radius - std::norm(half), 0.0));
    return s.start + half + half / std::abs(half) * xy(0, s.code == 3 ? rise : -rise);
}

}  // namespace

double segment::sweep() const {
    // Equal ends mean a full circle, for which `angle_between` would give 0.
    const bool closed = std::abs(end - start) < same_point;
    return (closed ? turn : angle_between(start - centre, end - centre, code)) *
           (code == 3 ? 1 : -1);
}

// The arc length is the angle times the radius at the start, so a quarter of radius 2 measures pi.
double segment::length() const {
    return is_arc() ? std::abs(sweep() * (start - centre)) : std::abs(end - start);
}

xy segment::at(double fraction) const {
    if (!is_arc()) return start + (end - start) * fraction;
    // The radius runs from that of the start to that of the end, so fraction 1 lands on the
    // written end even when the two differ a little.
    const double radius = std::lerp(std::abs(start - centre), std::abs(end - centre), fraction);
    return centre + std::polar(radius, std::arg(start - centre) + sweep() * fraction);
}

// Finds the fraction of the path nearest to p and clamps it to the segment. On an arc the angle is
// counted forward from the start, so a point 10 degrees before a quarter arc comes out at 350 / 90
// and is clamped to the end. The start is therefore measured as well and the smaller distance
// wins.
double segment::distance_to(xy p) const {
    double fraction = 0;
    if (is_arc()) {
        fraction = angle_between(start - centre, p - centre, code) / std::abs(sweep());
    } else if (end != start) {
        // The real part is the projection onto the line: for (1, 5) against (0, 0) to (4, 0) it is
        // 0.25. With equal ends the fraction stays 0, which avoids a division by zero.
        fraction = ((p - start) / (end - start)).real();
    }
    return std::min(std::abs(p - at(std::clamp(fraction, 0.0, 1.0))), std::abs(p - start));
}

namespace {

constexpr int drill_cycle = 81;

// What a control keeps from block to block.
class control {
public:
    explicit control(bool incremental_centres) : incremental_centres_(incremental_centres) {}

    void read(const std::string& block) {
        SCOPED_TRACE(block);
        words_.clear();
        std::istringstream text(block);
        // Each word must be a letter and a number, since `std::stod` throws on anything else.
        for (std::string word; text >> word;) take(word[0], std::stod(word.substr(1)));
        if (has('F')) s_.feed = words_['F'];
        if (has('S')) speed_ = words_['S'];
        // This comes before the early return, so an M3 or S in a block without a move still counts
        // for the next segment. S1000 with M4 gives -1000.
        s_.spindle = speed_ * direction_;
        if (!has('X') && !has('Y') && !has('I') && !has('R')) return;
        // The code is -1 after G80, until a new motion code is read.
        EXPECT_GE(s_.code, 0) << "a move without a motion code";
        s_.start = s_.end;
        if (s_.code == drill_cycle) {
            drill();
        } else {
            move();
        }
    }

    std::vector<segment> path;

private:
    bool has(char c) const { return words_.contains(c); }

    // G and M words change the state at once and may repeat in a block; those not listed here have
    // no effect. Other letters are kept for the block, and a second word with the same letter
    // fails the test.
    void take(char address, double value) {
        const int code = static_cast<int>(value);
        if (address == 'G' && (code <= 3 || code == 80)) {
            s_.code = code == 80 ? -1 : code;  // after G80, a move needs its code
        } else if (address == 'G' && code == drill_cycle) {
            // A G81 repeated while the cycle is on must not move the level to which the holes
            // return.
            if (s_.code != drill_cycle) cycle_start_ = s_.end.real();
            s_.code = code;
        } else if (address == 'G' && (code == 90 || code == 91)) {
            incremental_ = code == 91;
        } else if (address == 'M' && code >= 3 && code <= 5) {
            direction_ = code == 3 ? 1 : code == 4 ? -1 : 0;
        } else if (address != 'G' && address != 'M') {
            EXPECT_TRUE(words_.emplace(address, value).second);
        }
    }

    // Under G91, the bottom counts from where the cycle began, and Y from where the tool is.
    void drill() {
        // The bottom stays in force for blocks with Y alone. Under G91, a cycle begun at X10 with
        // X-12 has its bottom at -2.
        if (has('X')) bottom_ = words_['X'] + (incremental_ ? cycle_start_ : 0);
        if (has('Y')) s_.end.imag(words_['Y'] + (incremental_ ? s_.start.imag() : 0));
        // The recorded copy ends at the bottom of the hole, while the control itself goes back to
        // the starting X, from where the next hole begins.
        path.push_back(s_);
        path.back().end.real(bottom_);
        s_.end.real(cycle_start_);
    }

    void move() {
        if (has('X')) s_.end.real(words_['X'] + (incremental_ ? s_.start.real() : 0));
        if (has('Y')) s_.end.imag(words_['Y'] + (incremental_ ? s_.start.imag() : 0));
        if (s_.is_arc() && has('R')) {
            s_.centre = centre_from_radius(s_, words_['R']);
        } else if (s_.is_arc()) {
            s_.centre = xy(words_['I'], words_['J']) + (incremental_centres_ ? s_.start : xy());
            EXPECT_NEAR(std::abs(s_.start - s_.centre), std::abs(s_.end - s_.centre),
                        radius_mismatch);
        }
        path.push_back(s_);
    }

    bool incremental_centres_;
    std::map<char, double> words_;
    // The running segment: its end is the tool's position and each move records a copy. It starts
    // at the origin with code 0, so a first move without a G word is a rapid.
    segment s_;
    bool incremental_ = false;
    double direction_ = 0;
    double speed_ = 0;
    double cycle_start_ = 0;  // the X to which the holes of a cycle return
    double bottom_ = 0;
};

}  // namespace

std::vector<segment> read_gcode(std::string_view program, bool incremental_centres) {
    control reader(incremental_centres);
    std::istringstream lines{std::string(program)};
    for (std::string block; std::getline(lines, block);) reader.read(block);
    // The path is a member of a local object, so without the explicit move it would be copied.
    return std::move(reader.path);
}

}  // namespace quintor::test
