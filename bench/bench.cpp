// bench: times the programs on inputs of its own making and prints the table of docs/benchmark.md.
// With names of inputs it runs only those, and keeps their files for a profiler.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "bench/measure.h"
#include "bench/workloads.h"
#include "platform/program.h"
#include "platform/text.h"

namespace quintor {
namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int runs = 3;
// Compared only with the figure for the input of single size; a trial that also has to hold steady
// while the input doubles uses memory_jitter instead.
constexpr double small_memory = 10;        // MiB
constexpr double memory_jitter = 0.5;      // MiB, between two runs that hold the same
constexpr double min_evaluation_rate = 5;  // millions a second

// Returns the directory, which also holds the sample configuration.
std::string set_up(const workload& load, int scale) {
    // One directory for each input and scale, such as WORK_DIR/wire.dsn/x2. It is emptied first,
    // so that no file left by an earlier run can stand in for one that a command failed to make.
    std::string directory = format_text("%s/%s/x%d", WORK_DIR, load.file.c_str(), scale);
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::copy(SOURCE_DIR "/examples", directory);

    opened<output_file> input = output_file::create(directory + "/" + load.file, {});
    if (!input) fatal("Cannot create %s\n", input.name.c_str());
    load.write(*input, scale * load.count);
    // Closed before the preparations start, because they are other processes and have to find the
    // whole file.
    input->close();
    // Only the files that these commands leave behind matter here; their cost is dropped. A
    // command that fails ends the benchmark.
    for (const std::string& command : load.preparations) measure(directory, command);
    return directory;
}

// Disturbances only add time, so the least is the truest.
void keep_best(cost& best, const cost& run) {
    // Zero seconds means that no run has been kept yet. Runs of 1.2, 1.0 and 1.1 s turn 0 into
    // 1.2, then 1.0, and leave it there. Memory goes the other way and keeps the highest peak.
    best.seconds = best.seconds == 0 ? run.seconds : std::min(best.seconds, run.seconds);
    best.mebibytes = std::max(best.mebibytes, run.mebibytes);
}

struct outcome {
    cost single;
    cost doubled;
    double ratio = 0;
};

// A max_ratio of 0 sets no limit on time. The ten_mebibytes target looks at the single input
// alone, while the constant one compares the two sizes: with 8.0 MiB for the single input, 8.4 for
// the doubled one passes and 8.6 does not.
bool meets_targets(const trial& t, const outcome& o) {
    if (t.max_ratio != 0 && o.ratio > t.max_ratio) return false;
    if (t.memory == memory_target::ten_mebibytes) return o.single.mebibytes <= small_memory;
    return t.memory == memory_target::none ||
           o.doubled.mebibytes <= o.single.mebibytes + memory_jitter;
}

void print_row(const trial& t, const outcome& o, console& con) {
    std::string targets = t.max_ratio != 0 ? format_text("%g", t.max_ratio) : "";
    if (t.memory == memory_target::constant) targets += ", constant memory";
    if (t.memory == memory_target::ten_mebibytes) targets += format_text(", %g MiB", small_memory);
    if (!meets_targets(t, o)) targets += " MISSED";
    // take_word moves the view that it is given past the word, so it gets a local one. Only the
    // first word of the yardstick, such as gzip or md5sum, goes into the table.
    std::string_view yardstick = t.yardstick;
    con.print("| %-29s | %7.3f | %5.2f %-6s | %5.1f | %7.2f | %6.1f | %-20s |\n",
              ("`" + t.command + "`").c_str(), o.single.seconds, o.ratio,
              std::string(take_word(yardstick)).c_str(), o.single.mebibytes,
              o.doubled.seconds / o.single.seconds, o.doubled.mebibytes, targets.c_str());
    con.flush();
}

// Runs after the trials, since it reads the result.dsn that one of them leaves in the directory of
// the single input. A design that does not open counts as 0 arrivals, so a missing result is fatal
// too.
void check_result(const workload& load, const std::string& directory) {
    if (load.arrived == nullptr) return;
    opened<input_file> design = input_file::open(directory + "/result.dsn");
    const int arrived = design ? load.arrived(*design) : 0;
    if (arrived != load.count) {
        fatal("%s: %d of %d %s arrived.\n", load.file.c_str(), arrived, load.count,
              load.things.c_str());
    }
}

// Whether every target was met.
bool run_workload(const workload& load, console& con) {
    const std::string single = set_up(load, 1);
    const std::string doubled = set_up(load, 2);
    const auto megabytes = static_cast<double>(fs::file_size(single + "/" + load.file)) / 1e6;
    con.print("| **%s**: %d %s, %.0f MB |\n", load.file.c_str(), load.count, load.things.c_str(),
              megabytes);

    bool met = true;
    // Keyed by the command, so that trials with the same yardstick time it once and share the
    // figure.
    std::map<std::string, cost> yardsticks;
    for (const trial& t : load.trials) {
        // Has to be asked before the next line, where operator[] inserts a missing entry and would
        // make every yardstick look known.
        const bool yardstick_known = yardsticks.contains(t.yardstick);
        cost& yardstick = yardsticks[t.yardstick];
        outcome o;
        for (int run = 0; run < runs; ++run) {
            keep_best(o.single, measure(single, t.command));
            keep_best(o.doubled, measure(doubled, t.command));
            // Comes after the command of the same round, because the yardstick may read a file
            // that the command has just written, as gzip does with mixed.igs after igeswrite.
            if (!yardstick_known) keep_best(yardstick, measure(single, t.yardstick));
        }
        // Both are the best of their runs on the single input: 0.6 s against 1.2 s gives 0.5.
        o.ratio = o.single.seconds / yardstick.seconds;
        print_row(t, o, con);
        met = meets_targets(t, o) && met;
    }
    check_result(load, single);
    return met;
}

bool run_evaluations(console& con) {
    double millions = 0;
    for (int run = 0; run < runs; ++run) {
        // Disturbances lower a rate, so here the highest is kept.
        millions = std::max(millions, evaluations_per_second() / 1e6);
    }
    const bool met = millions >= min_evaluation_rate;
    con.print(
        "\nRational bicubic surface, with first derivatives: %.1f million evaluations a second "
        "(target %g%s).\n",
        millions, min_evaluation_rate, met ? "" : " MISSED");
    return met;
}

}  // namespace
}  // namespace bench

int bench_main(const arguments& args, console& con) {
    using namespace bench;
    const std::vector<workload> all = all_workloads();
    std::vector<workload> chosen;
    for (const std::string& name : std::span(args).subspan(1)) {
        const auto load = std::ranges::find(all, name, &workload::file);
        // All names are looked up before the first workload starts, so a misspelt one costs no
        // time.
        if (load == all.end()) fatal("There is no input %s.\n", name.c_str());
        chosen.push_back(*load);
    }
    // The benchmarked programs are called by their bare names. Putting PROGRAM_DIR in front makes
    // the shells that measure() starts find these before any others of the same name.
    const char* path = std::getenv("PATH");
    ::setenv("PATH", format_text("%s:%s", PROGRAM_DIR, path != nullptr ? path : "").c_str(), 1);

    con.print(
        "| Command                       | Seconds | Ratio to     |   MiB | Time x2 | MiB x2 | "
        "Target               |\n|---|--:|---|--:|--:|--:|---|\n");
    bool met = true;
    for (const workload& load : chosen.empty() ? all : chosen) {
        // The call stands to the left of met, so that a missed target does not keep the remaining
        // workloads from running. The same goes for the evaluations below.
        met = run_workload(load, con) && met;
        // In a full run the files of one workload are gone before those of the next are made,
        // which limits the disk space needed.
        if (chosen.empty()) std::filesystem::remove_all(WORK_DIR);
    }
    return exit_status(run_evaluations(con) && met);
}

}  // namespace quintor
