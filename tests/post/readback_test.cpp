// Random toolpaths, posted and read back, must be the same path.
#include <numbers>
#include <random>
#include <tuple>

#include "post/gcode.h"
#include "post/harness.h"

namespace quintor::test {
namespace {

// Draws random moves from numbered seeds, posts them under various formats, reads the program back
// as segments and compares these with the moves that were meant. One move may become no block, one
// or several, so inline M1 and M2 lines go into the toolpath as markers, and the moves counted
// behind each marker tell which segments to compare. The first test varies how arcs are written.
// The second mixes the same kind of path with tool changes, feeds and drill cycles, and checks
// those as well.
constexpr double pi = std::numbers::pi;
// The tolerances below are built on this step, such as 3e-4 for the distance from the path.
constexpr double resolution = 1e-4;

// Through a volatile, so that no optimiser keeps the wider number.
xy in_single_precision(xy p) {
    // Toolpath records hold floats, so the expected points must carry the same rounding, or the
    // comparison would count it as a posting error.
    const volatile auto x = static_cast<float>(p.real());
    const volatile auto y = static_cast<float>(p.imag());
    return {x, y};
}

// Many of the arcs are the hard ones: tiny, nearly half, nearly whole, whole, or on an axis.
std::vector<segment> random_path(unsigned seed, int count) {
    std::mt19937 random(seed);
    const auto between = [&](double a, double b) {
        return std::uniform_real_distribution(a, b)(random);
    };
    std::vector<segment> path;
    // Kept across the loop, because each move has to start where the one before it ended.
    segment s;
    while (std::ssize(path) < count) {
        s.start = s.end;
        s.code = static_cast<int>(random() % 4);
        if (s.is_arc()) {
            // The exponent is drawn evenly, giving radii from 0.01 to 10 with as many small ones
            // as large ones.
            const double radius = std::pow(10, between(-2, 1));
            // Angle times radius is arc length, so this sweep covers 0.1 to 4 resolution steps
            // whatever the radius is.
            const double small = between(0.1, 4) * resolution / radius;
            // A sweep of 0.0 brings the end back onto the start, which stands for a whole circle.
            // The sweeps within small of pi and 2 pi are where rounding can tip an arc over to the
            // other side of half or whole.
            const std::array sweeps = {between(0.1, 6), between(0.1, 6), small,          pi / 2, pi,
                                       pi - small,      pi + small,      2 * pi - small, 0.0};
            const double sweep = sweeps[random() % sweeps.size()] * (s.code == 3 ? 1 : -1);
            const double facing = random() % 3 == 0 ? double(random() % 4) * pi / 2 : between(0, 7);
            // The centre is rounded before the end is worked out from it, so that start and end
            // lie at the same distance from the centre that the record will hold.
            s.centre = in_single_precision(s.start + std::polar(radius, facing));
            s.end = s.centre + (s.start - s.centre) * std::polar(1.0, sweep);
        } else if (random() % 4 == 0) {
            // A quarter of the straight moves are at most two steps long, and some of them vanish
            // when the coordinates are rounded.
            s.end += std::polar(between(0, 2 * resolution), between(0, 7));
        } else {
            s.end = {between(-5, 5), between(-5, 5)};
        }
        // This end is also the next start, so rounding it here keeps the expected path joined in
        // the same way as the posted one.
        s.end = in_single_precision(s.end);
        path.push_back(s);
    }
    return path;
}

// An inline line before each move tells which blocks belong to it.
records toolpath_of(const std::vector<segment>& path) {
    // Feed, tool and the rapid to the origin come before the first marker, so the blocks they give
    // are counted apart from the path.
    records toolpath{feed(10), tool(0), rapid(0, 0)};
    for (const segment& s : path) {
        toolpath.push_back(text(INC_INLINE, "M1"));
        // Record codes 0 to 3 have the same numbers as G0 to G3, so the cast is enough.
        const auto code = static_cast<inc_code>(s.code);
        toolpath.push_back(
            s.is_arc() ? arc(code, s.centre.real(), s.centre.imag(), s.end.real(), s.end.imag())
                       : move(code, s.end.real(), s.end.imag()));
    }
    return toolpath;
}

// The moves before the first inline M1, then for each M1 how many the program makes before the
// next one.
std::vector<std::size_t> moves_per_record(const std::string& program) {
    // The first entry is for the blocks ahead of any marker, so the result has one entry more than
    // there are markers.
    std::vector<std::size_t> counts{0};
    std::istringstream lines(program);
    for (std::string block; std::getline(lines, block);) {
        if (block == "M1") counts.push_back(0);
        if (block.find_first_of("XYIR") != std::string::npos) ++counts.back();
    }
    return counts;
}

// Passes when the pieces together trace the meant move. Points at a quarter, half and the end of
// each piece must lie near it, and the summed length must agree. The length catches what the
// points cannot, such as a whole circle left out or an arc run twice. An arc may also come back as
// straight pieces.
void expect_same_move(const segment& meant, std::span<const segment> written, double tolerance) {
    double length = 0;
    for (const segment& piece : written) {
        length += piece.length();
        EXPECT_TRUE(piece.code == meant.code || (meant.is_arc() && piece.code == 1));
        for (const double fraction : {0.25, 0.5, 1.0}) {
            EXPECT_LE(meant.distance_to(piece.at(fraction)), tolerance);
        }
    }
    EXPECT_NEAR(length, meant.length(), 8 * tolerance);
    // No pieces at all is accepted only for a very short move: with a tolerance of 3e-4, the
    // length check above has already refused anything longer than 2.4e-3.
    if (written.empty()) return;
    // The end keeps this tight limit even where the tolerance is wide, so chords may cut across an
    // arc but must finish at its end.
    EXPECT_LE(std::abs(written.back().end - meant.end), 1.5 * resolution);
}

bool stays_in_one_quadrant(const segment& s) {
    // The middle of the arc names the quadrant, since the ends may lie on an axis. With the middle
    // up and to the left, an end 0.0002 to the right passes as rounding and one 0.5 to the right
    // fails.
    const xy middle = s.at(0.5) - s.centre;
    return std::ranges::all_of(std::array{s.start - s.centre, s.end - s.centre}, [&](xy end) {
        return std::copysign(1, middle.real()) * end.real() > -3 * resolution &&
               std::copysign(1, middle.imag()) * end.imag() > -3 * resolution;
    });
}

struct arc_style {
    std::string lines;
    double tolerance = 3 * resolution;  // start, end and centre are each rounded
};

TEST(ReadBack, EveryArcStyleGivesTheSamePathAbsoluteAndIncremental) {
    // MAXRAD 0 0.01 turns the arcs into chords, so its tolerance is the 0.01 they may stray plus
    // one step for rounding.
    const std::vector<arc_style> styles = {
        {""},
        {"CTRINCREMENTAL? N\n"},
        {"CTRCODE R\n"},
        {"BYQUADRANTS? Y\n"},
        {"BYQUADRANTS? Y\nCTRCODE R\n"},
        {"MAXRAD 0 0.01\n", 0.01 + resolution},
        {"CWCODE\nG<2> X<H> Y<V> R<ARCRAD>\nEND\nCCWCODE\nG<3> X<H> Y<V> I<IVAL> J<JVAL>\nEND\n"},
    };
    unsigned seed = 0;
    for (const arc_style& style : styles) {
        for (const bool incremental : {false, true}) {
            const std::string format =
                style.lines + "MODALGS 0 1 2 3\n" + (incremental ? "INCREMENTAL? Y\n" : "");
            // Seven styles in two modes give seeds 1 to 14, so each run has a path of its own.
            const std::vector<segment> path = random_path(++seed, 600);
            const posted run = post(format, toolpath_of(path));
            ASSERT_EQ(run.status, 0) << run;

            // The reader has to be told the mode, so G91 is put in front for an incremental
            // machine. The starts_with test works because the style's lines come first in the
            // format.
            const std::vector<segment> written = read_gcode(
                (incremental ? "G91\n" : "") + run.bytes, !format.starts_with("CTRINCREMENTAL"));
            const std::vector<std::size_t> counts = moves_per_record(run.bytes);
            // A lost or extra marker would shift the pairing of moves and segments, so the loop
            // below must not start without this.
            ASSERT_EQ(counts.size(), path.size() + 1);
            // first skips the blocks ahead of the first marker. With counts 1, 2, 0 the first move
            // takes segments 1 and 2, then first becomes 3 and the second move takes none. The
            // step reads counts up to path.size(), its last entry.
            for (std::size_t i = 0, first = counts[0]; i < path.size(); first += counts[++i]) {
                expect_same_move(path[i], std::span(written).subspan(first, counts[i + 1]),
                                 style.tolerance);
                // Stops at the first bad move and names it, instead of reporting the hundreds
                // behind it.
                ASSERT_FALSE(HasFailure()) << format << "move " << i;
            }
            for (const segment& s : written) {
                if (!s.is_arc()) continue;
                EXPECT_FALSE(format.starts_with("MAXRAD"));
                EXPECT_TRUE(style.lines != "BYQUADRANTS? Y\n" || stays_in_one_quadrant(s));
            }
        }
    }
}

// A job as a shop posts it: tools and their speeds, feed rates, and drill cycles between the cuts.
// Each cut follows an inline M1, each cycle an M2; a tool record follows the M1 of its cut.
struct job {
    records toolpath;
    // cuts, feeds and spindles grow together, so one index serves all three. holes and hole_feeds
    // are paired in the same way.
    std::vector<segment> cuts;
    std::vector<double> feeds;     // meant for each cut
    std::vector<double> spindles;  // likewise, negative counter-clockwise
    std::vector<segment> holes;    // the bottom along X, at its Y
    std::vector<double> hole_feeds;
};

constexpr float cycle_rate = 3;

job random_job(unsigned seed, bool first_tool_record, const inc_record& before_tools) {
    // The offset keeps these draws apart from those random_path makes with the plain seed.
    std::mt19937 random(seed + 1000);
    const auto integer = [&](int low, int high) {
        return std::uniform_int_distribution(low, high)(random);
    };
    job j{{before_tools, feed(10)}};
    // Must agree with the feed(10) just put into the toolpath, as it is the rate expected until an
    // event changes it.
    double rate = 10;
    double spindle = 0;
    std::int16_t number = 0;
    if (first_tool_record) {
        spindle = 1000;
        j.toolpath.push_back(tool(0, {.spindle_speed = 1000}));
    }
    j.toolpath.push_back(rapid(0, 0));
    for (const segment& s : random_path(seed, 150)) {
        // 0 is a new feed, 1 a new speed for the same tool, 2 a new tool and 3 a drill cycle. The
        // other numbers change nothing, as does 2 before a cut that is not a rapid: the
        // tool-change block moves with G0, which would not match a cut at feed.
        const int event = integer(0, 9);
        // A tool change that a tool record asks for comes before any text behind the record.
        const bool changes_tool = event == 1 || (event == 2 && s.code == 0);
        if (changes_tool) j.toolpath.push_back(text(INC_INLINE, "M1"));
        if (event == 0) {
            rate = integer(1, 50);
            j.toolpath.push_back(feed(static_cast<float>(rate)));
        } else if (changes_tool) {
            number = static_cast<std::int16_t>(number + (event == 2 ? 1 : 0));
            spindle = integer(-5000, 5000);
            j.toolpath.push_back(
                tool(number, {.spindle_speed = static_cast<std::int16_t>(spindle)}));
        } else if (event == 3) {
            // The tool stays where it was: the last hole is there, and the clearances are 0.
            j.toolpath.push_back(text(INC_INLINE, "M2"));
            j.toolpath.push_back({INC_DRILL_CYCLE, inc_drill_cycle{.plunge_rate = cycle_rate}});
            const int count = integer(1, 3);
            for (int i = 1; i <= count; ++i) {
                const xy at = i == count ? s.start : xy(integer(-5, 5), integer(-5, 5));
                // Whole and half numbers are exact in a float, so the depth picks up no rounding.
                const float top = static_cast<float>(integer(0, 2));
                const float bottom = top - static_cast<float>(integer(1, 3)) / 2;
                j.toolpath.push_back(hole(static_cast<float>(at.real()),
                                          static_cast<float>(at.imag()), top, bottom));
                // The bottom lies along X at the depth below the hole's position: at 4, 1 with top
                // 2 and bottom 0.5 it is 4 - 1.5 = 2.5, 1.
                j.holes.push_back({81, {}, {at.real() - (top - bottom), at.imag()}});
                j.hole_feeds.push_back(cycle_rate);
            }
            j.toolpath.push_back(cycle_off());
        }
        // With a tool change the marker has already gone out ahead of the tool record, and a
        // second one would add a cut that does not exist.
        if (!changes_tool) j.toolpath.push_back(text(INC_INLINE, "M1"));
        j.toolpath.push_back(s.is_arc()
                                 ? arc(static_cast<inc_code>(s.code), s.centre.real(),
                                       s.centre.imag(), s.end.real(), s.end.imag())
                                 : move(static_cast<inc_code>(s.code), s.end.real(), s.end.imag()));
        j.cuts.push_back(s);
        j.feeds.push_back(rate);
        j.spindles.push_back(spindle);
    }
    return j;
}

// The blocks before the first marker, and then, by marker, its name and the moves behind it.
std::vector<std::pair<std::string, std::size_t>> moves_per_marker(const std::string& program) {
    std::vector<std::pair<std::string, std::size_t>> counts{{"", 0}};
    std::istringstream lines(program);
    for (std::string block; std::getline(lines, block);) {
        // The machine's own M codes are 3 to 9 and 99, so a block that reads just M1 or M2 is a
        // marker.
        if (block == "M1" || block == "M2") counts.emplace_back(block, 0);
        if (block.find_first_of("XYIR") != std::string::npos) ++counts.back().second;
    }
    return counts;
}

// The turret on the other side of the spindle: its Y runs the other way.
void mirror(std::vector<segment>& program) {
    for (segment& s : program) {
        for (xy* p : {&s.start, &s.end, &s.centre}) *p = std::conj(*p);
        // 5 - 2 is 3 and 5 - 3 is 2: a mirrored arc turns the other way.
        if (s.is_arc()) s.code = 5 - s.code;
    }
}

TEST(ReadBack, EveryJobGivesItsMovesFeedsSpeedsAndHoles) {
    const std::string change = "T<TOOL> M<6>\nS<SPEED> M<DIRECT>\nG<0> X<H> Y<V> M<COOL>\nEND\n";
    const std::string machine =
        "SPINDLE 3 4 5\nCOOLANT 8 9 7\nMODALGS 0 1 2 3\nSTARTCODE\nM<99>\n"
        "END\n1STTOOLCHANGE\n" +
        change + "TOOLCHANGE\n" + change;
    const std::string drill = "G<98> G<81> R<LASTH> X<H> Y<V> F<FRATE>\n";
    // The cycle stays on from hole to hole until CANCEL posts G80, while the third machine below
    // ends it inside the DRILL block.
    const std::string held = "CANCEL\nG<80>\nEND\nDRILL\n" + drill + "END CANCEL\n";
    const std::string mirrored = "HCODE2 X\nVCODE2 Y\nREVTURRET2? Y\n";
    const inc_record second_turret{INC_LATHE_CUTTER, inc_lathe_cutter{.turret = 2}};
    // The job sends feed(10) itself right after this, so repeating it changes nothing.
    const inc_record nothing = feed(10);
    const std::vector<std::tuple<std::string, inc_record, bool>> machines = {
        {held, nothing, true},
        {held, nothing, false},
        {"DRILL\n" + drill + "G<80>\nEND\n", nothing, true},
        {held + mirrored, second_turret, true},
    };
    unsigned seed = 100;
    for (const auto& [lines, before_tools, first_tool_record] : machines) {
        const job j = random_job(++seed, first_tool_record, before_tools);
        const posted run = post(machine + lines, j.toolpath);
        ASSERT_EQ(run.status, 0) << run;
        SCOPED_TRACE(lines);

        // STARTCODE once, and the first tool before the first move.
        ASSERT_THAT(run.blocks, StartsWith("M99|T0 M6|"));
        EXPECT_EQ(run.blocks.find("M99", 1), std::string::npos);

        std::vector<segment> written = read_gcode(run.bytes, true);
        // Recognised by the end of the lines, so mirrored has to stay last in its entry.
        if (lines.ends_with(mirrored)) mirror(written);
        const auto counts = moves_per_marker(run.bytes);
        std::size_t first = counts[0].second;
        std::size_t cut = 0;
        std::vector<segment> holes;
        std::vector<double> hole_feeds;
        for (std::size_t i = 1; i < counts.size(); first += counts[i++].second) {
            const auto moves = std::span(written).subspan(first, counts[i].second);
            if (counts[i].first == "M2") {
                for (const segment& s : moves) {
                    // The other moves behind an M2 only bring the tool to the hole.
                    if (s.code != 81) continue;
                    holes.push_back(s);
                    hole_feeds.push_back(s.feed);
                }
                continue;
            }
            ASSERT_LT(cut, j.cuts.size());
            expect_same_move(j.cuts[cut], moves, 3 * resolution);
            for (const segment& piece : moves) {
                // A rapid does not run at the programmed feed. For the rest, a cut after a drill
                // cycle must be back at its own rate instead of the cycle's 3.
                if (piece.code != 0) {
                    EXPECT_EQ(piece.feed, j.feeds[cut]);
                }
                EXPECT_EQ(piece.spindle, j.spindles[cut]);
            }
            ASSERT_FALSE(HasFailure()) << "cut " << cut << "\n" << run.bytes;
            ++cut;
        }
        // Catches cuts missing at the end, which the loop would not notice.
        EXPECT_EQ(cut, j.cuts.size());
        ASSERT_EQ(holes.size(), j.holes.size());
        for (std::size_t i = 0; i < holes.size(); ++i) {
            EXPECT_LE(std::abs(holes[i].end - j.holes[i].end), resolution) << "hole " << i;
        }
        EXPECT_EQ(hole_feeds, j.hole_feeds);
    }
}

}  // namespace
}  // namespace quintor::test
