// Random toolpaths, posted and read back, must be the same path.
#include <numbers>
#include <random>

#include "post/gcode.h"
#include "post/harness.h"

namespace quintor::test {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double resolution = 1e-4;

// Through a volatile, so that no optimiser keeps the wider number.
xy in_single_precision(xy p) {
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
    segment s;
    while (std::ssize(path) < count) {
        s.start = s.end;
        s.code = static_cast<int>(random() % 4);
        if (s.is_arc()) {
            const double radius = std::pow(10, between(-2, 1));
            const double small = between(0.1, 4) * resolution / radius;
            const std::array sweeps = {between(0.1, 6), between(0.1, 6), small,          pi / 2, pi,
                                       pi - small,      pi + small,      2 * pi - small, 0.0};
            const double sweep = sweeps[random() % sweeps.size()] * (s.code == 3 ? 1 : -1);
            const double facing = random() % 3 == 0 ? double(random() % 4) * pi / 2 : between(0, 7);
            s.centre = in_single_precision(s.start + std::polar(radius, facing));
            s.end = s.centre + (s.start - s.centre) * std::polar(1.0, sweep);
        } else if (random() % 4 == 0) {
            s.end += std::polar(between(0, 2 * resolution), between(0, 7));
        } else {
            s.end = {between(-5, 5), between(-5, 5)};
        }
        s.end = in_single_precision(s.end);
        path.push_back(s);
    }
    return path;
}

// An inline line before each move tells which blocks belong to it.
records toolpath_of(const std::vector<segment>& path) {
    records toolpath{feed(10), tool(0), rapid(0, 0)};
    for (const segment& s : path) {
        toolpath.push_back(text(INC_INLINE, "M1"));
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
    std::vector<std::size_t> counts{0};
    std::istringstream lines(program);
    for (std::string block; std::getline(lines, block);) {
        if (block == "M1") counts.push_back(0);
        if (block.find_first_of("XYIR") != std::string::npos) ++counts.back();
    }
    return counts;
}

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
    if (written.empty()) return;
    EXPECT_LE(std::abs(written.back().end - meant.end), 1.5 * resolution);
}

bool stays_in_one_quadrant(const segment& s) {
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
            const std::vector<segment> path = random_path(++seed, 600);
            const posted run = post(format, toolpath_of(path));
            ASSERT_EQ(run.status, 0) << run;

            const std::vector<segment> written = read_gcode(
                (incremental ? "G91\n" : "") + run.bytes, !format.starts_with("CTRINCREMENTAL"));
            const std::vector<std::size_t> counts = moves_per_record(run.bytes);
            ASSERT_EQ(counts.size(), path.size() + 1);
            for (std::size_t i = 0, first = counts[0]; i < path.size(); first += counts[++i]) {
                expect_same_move(path[i], std::span(written).subspan(first, counts[i + 1]),
                                 style.tolerance);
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

}  // namespace
}  // namespace quintor::test
