// Jobs of every kind that a machine's memory can get wrong, read back by LinuxCNC's interpreter
// where it is installed: it takes each program as its control would, and refuses what that control
// would refuse.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "post/harness.h"

namespace quintor::test {
namespace {

constexpr const char* interpreter = "/usr/bin/rs274";

struct control_move {
    std::string kind;  // STRAIGHT_TRAVERSE, STRAIGHT_FEED or ARC_FEED
    std::array<double, 3> end{};
    double feed = 0;  // in force
};

struct read_back {
    bool refused = false;
    std::string log;  // what the interpreter said
    std::vector<control_move> moves;
    std::vector<std::string> calls;  // every canonical call, by name, in order
};

// The canonical calls of the program, or nothing where the interpreter is not installed or does
// not run.
std::optional<read_back> interpret(const std::string& program) {
    if (!std::filesystem::exists(interpreter)) return std::nullopt;
    const sandbox box;
    box.write("job.ngc", "%\n" + program + "%\n");
    box.write("tools.tbl", "T1 P1 D0.25 Z0\nT2 P2 D0.25 Z0\nT21 P21 D0.25 Z1\n");
    // Two interpreters at once may share their memory and crash, or not start: ours take turns,
    // and one that did not run through, beside a run that is not ours, runs again.
    const std::string command = std::string("flock /tmp/quintor-interpreter.lock ") + interpreter +
                                " -t tools.tbl -g job.ngc >canon.txt 2>&1 </dev/null";
    constexpr int attempts = 5;
    int status = 0;
    bool started = false;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // NOLINTNEXTLINE(cert-env33-c): the interpreter is the second route that reads the program
        status = std::system(command.c_str());
        const std::string log = box.read("canon.txt");
        started = log.find("ON_RESET()") != std::string::npos;
        if (started && log.find("Bus error") == std::string::npos) break;
        started = false;
    }
    if (!started) return std::nullopt;
    read_back result{status != 0, box.read("canon.txt"), {}, {}};
    const std::regex call(R"(^\s*\d+ N\S*\s+([A-Z_]+)\((.*)\)\s*$)");
    std::istringstream lines(result.log);
    double feed = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (!std::regex_match(line, found, call)) continue;
        const std::string name = found[1];
        result.calls.push_back(name);
        std::vector<double> numbers;
        std::istringstream arguments(std::regex_replace(found[2].str(), std::regex(","), " "));
        for (double n = 0; arguments >> n;) numbers.push_back(n);
        if (name == "SET_FEED_RATE" && !numbers.empty()) feed = numbers[0];
        if (name == "STRAIGHT_TRAVERSE" || name == "STRAIGHT_FEED") {
            result.moves.push_back({name, {numbers[0], numbers[1], numbers[2]}, feed});
        } else if (name == "ARC_FEED") {
            result.moves.push_back({name, {numbers[0], numbers[1], numbers[5]}, feed});
        }
    }
    return result;
}

// The feed moves that go below the top of the part: the holes' bottoms, with their rates.
std::vector<std::array<double, 4>> drilled(const read_back& back) {
    std::vector<std::array<double, 4>> bottoms;
    for (const control_move& m : back.moves) {
        if (m.kind == "STRAIGHT_FEED" && m.end[2] < -1e-9) {
            bottoms.push_back({m.end[0], m.end[1], m.end[2], m.feed});
        }
    }
    return bottoms;
}

inc_record cycle(float rate, float plunge_clearance = 0.1F) {
    return {INC_DRILL_CYCLE,
            inc_drill_cycle{.plunge_rate = rate, .plunge_clearance = plunge_clearance}};
}

const std::string mill = "STARTCODE\nG<17> G<20> G<90>\nEND\n";
const std::string held =
    "g >2 G\nCANCEL\ng<80>\nEND\nDRILL\ng<98> g<81> X<LASTH> Y<V> Z<DEPTH> R<VCLEAR> F<FRATE>\n"
    "END CANCEL\nMODALGS 0 1\nMODALLETTERS X Y\n";

TEST(Control, TakesEveryHoleOfAHeldCycleAtItsDepthAndRate) {
    struct job {
        records path;
        std::vector<std::array<double, 4>> holes;  // x, y, bottom, rate
    };
    const std::vector<job> jobs = {
        // A cycle started anew for another depth, and a hole where the last one was.
        {{feed(2), rapid(0, 0, 1), cycle(8), hole(1, 1, 0, -0.5), hole(2, 1, 0, -1),
          hole(2, 1, 0, -1), cycle_off(), rapid(5, 5)},
         {{1, 1, -0.5, 8}, {2, 1, -1, 8}, {2, 1, -1, 8}}},
        // A rate set between the holes, the same as the one before the cycle.
        {{feed(2), rapid(0, 0, 1), cycle(8), hole(1, 1, 0, -0.5), feed(2), hole(2, 1, 0, -0.5),
          cycle_off(), line(3, 3)},
         {{1, 1, -0.5, 8}, {2, 1, -0.5, 2}}},
    };
    for (const job& j : jobs) {
        const posted run = post(mill + held, j.path);
        ASSERT_EQ(run.status, 0) << run;
        const std::optional<read_back> back = interpret(run.bytes);
        if (!back) GTEST_SKIP() << "no interpreter to read the program";
        EXPECT_FALSE(back->refused) << run.bytes << back->log;
        EXPECT_EQ(drilled(*back), j.holes) << run.bytes;
    }
}

// Text for the machine that changes its mode, a tool change behind which the text follows, arcs of
// one radius after a cycle's R, and a reloaded tool with another length offset.
TEST(Control, TakesEveryMoveAfterWhatTheMachineWasTold) {
    const std::string radius =
        "CTRCODE R\nMODALLETTERS X Y R\nDRILL\nG<81> X<LASTH> Y<V> Z<DEPTH> "
        "R<VCLEAR> F<FRATE>\nG<80>\nEND\n";
    const std::string offsets =
        "H >2\n1STTOOLCHANGE\nT<TOOL> M<6>\nG<43> H<LCOMP>\nG<0> X<H> Y<V> M<COOL>\nEND\n"
        "TOOLCHANGE\nM<9>\nT<TOOL> M<6>\nG<43> H<LCOMP>\nG<0> X<H> Y<V> M<COOL>\nEND\n"
        "COOLANT 8 9 7\n";
    struct job {
        std::string format;
        records path;
        std::array<double, 3> last;
        std::string last_kind;
    };
    const std::vector<job> jobs = {
        {"MODALGS 0 1\nMODALLETTERS X Y\n",
         {feed(5), rapid(0, 0), line(1, 1), text(INC_INLINE, "G0 Z1."), line(1, 2)},
         {1, 2, 1},
         "STRAIGHT_FEED"},
        {radius,
         {feed(5), rapid(0, 0, 1), cycle(3, 1), hole(3, 0, 0, -1), cycle_off(), rapid(1, 1),
          arc(INC_ARC_CW, 1, 0, 2, 0), arc(INC_ARC_CW, 3, 0, 4, 0)},
         {4, 0, 1},  // the cycle leaves the tool at its R level, above where it began
         "ARC_FEED"},
        {offsets,
         {tool(1, {.length_offset = 1}), feed(5), rapid(1, 1), tool(1, {.length_offset = 21}),
          line(2, 1), tool(2, {.coolant = coolant_kind::flood}), text(INC_INLINE, "M8"),
          rapid(3, 3)},
         {3, 3, 0},
         "STRAIGHT_TRAVERSE"},
    };
    for (const job& j : jobs) {
        const posted run = post(mill + j.format, j.path);
        ASSERT_EQ(run.status, 0) << run;
        const std::optional<read_back> back = interpret(run.bytes);
        if (!back) GTEST_SKIP() << "no interpreter to read the program";
        EXPECT_FALSE(back->refused) << run.bytes << back->log;
        ASSERT_FALSE(back->moves.empty()) << back->log;
        EXPECT_EQ(back->moves.back().end, j.last) << run.bytes;
        EXPECT_EQ(back->moves.back().kind, j.last_kind) << run.bytes;
        if (j.format == offsets) {
            const auto& calls = back->calls;
            const auto change = std::find(calls.rbegin(), calls.rend(), "CHANGE_TOOL");
            EXPECT_NE(std::find(change.base(), calls.end(), "FLOOD_ON"), calls.end())
                << "the coolant comes on after the second tool change\n"
                << run.bytes;
            EXPECT_EQ(std::ranges::count(calls, "USE_TOOL_LENGTH_OFFSET"), 3) << run.bytes;
        }
    }
}

// On an incremental machine, the moves after a held cycle count from where the control took the
// tool back, along the spindle of a lathe that drills in Z.
TEST(Control, KeepsItsPlaceOnAnIncrementalMachine) {
    const std::string lathe =
        "HCODE Z\nVCODE X\nINCREMENTAL? Y\nMODALGS 0 1\nSTARTCODE\nG<17> G<20> G<91>\nEND\n"
        "CANCEL\nG<80>\nEND\nDRILL\nG<98> G<81> X<V> Z<H> R<0> F<FRATE>\nEND CANCEL\n";
    const posted run =
        post(lathe, {feed(5), rapid(1, 0), cycle(3, 0.1F), hole(0.5F, 0, 0, -0.75F),
                     hole(0.5F, 0.5F, 0, -0.75F), cycle_off(), line(0, 0), line(0, 1)});
    ASSERT_EQ(run.status, 0) << run;
    const std::optional<read_back> back = interpret(run.bytes);
    if (!back) GTEST_SKIP() << "no interpreter to read the program";
    EXPECT_FALSE(back->refused) << run.bytes << back->log;
    std::vector<std::array<double, 3>> feeds;
    for (const control_move& m : back->moves) {
        if (m.kind == "STRAIGHT_FEED") feeds.push_back(m.end);
    }
    // Control (x, y, z) is the toolpath's (y, -, x).
    EXPECT_EQ(feeds, (std::vector<std::array<double, 3>>{
                         {0, 0, -0.25}, {0.5, 0, -0.25}, {0, 0, 0}, {1, 0, 0}}))
        << run.bytes;
}

}  // namespace
}  // namespace quintor::test
