/*
 * Prices a shell command by running it under the METER program, and prices surface evaluations by
 * timing a loop in this process. measure() moves the whole process into the given directory,
 * because the command uses relative names and the meter leaves its figures there, in the file
 * cost.
 */
#include "bench/measure.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "bench/inputs.h"
#include "iges/evaluate/surface.h"
#include "platform/fatal.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor::bench {

cost measure(const std::string& directory, const std::string& command) {
    std::filesystem::current_path(directory);
    // The shell's own input is empty, so no command can wait for a terminal. A redirection within
    // the command, such as <rotate, still takes precedence.
    const std::string line = "exec </dev/null 2>&1; '" METER "' cost " + command;
    std::FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) fatal("Cannot start %s\n", command.c_str());
    std::array<char, 65536> block{};
    while (std::fread(block.data(), 1, block.size(), pipe) > 0) continue;
    if (::pclose(pipe) != 0) fatal("Failed in %s: %s\n", directory.c_str(), command.c_str());

    const std::string report = input_file::open("cost").handle.value().read_text();
    std::string_view figures = report;
    // The first item must be evaluated first, as take_word moves figures on to the second number;
    // braces guarantee that. A report of "1.250000 20480" gives 1.25 s and 20 MiB.
    return {leading_real(take_word(figures)), leading_real(figures) / 1024};
}

double evaluations_per_second() {
    constexpr int rounds = 500;
    dice random;
    const auto surface = iges::surface_handle::open(bicubic_surface(16, random)).value();
    // Drawn before the clock starts, so that only the evaluations are timed.
    std::vector<iges::vec2> places(4096);
    for (iges::vec2& uv : places) {
        uv = {surface.range().u.at(random.real(0, 1)), surface.range().v.at(random.real(0, 1))};
    }

    vec3 sum;
    const std::clock_t start = std::clock();
    for (int round = 0; round < rounds; ++round) {
        for (const iges::vec2& uv : places) {
            const iges::surface_point at = surface.eval(uv);
            sum += at.p + at.su + at.sv;
        }
    }
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    QUINTOR_ASSERT(is_finite(sum));  // which also keeps the loop from being optimised away
    return rounds * static_cast<double>(places.size()) / seconds;
}

}  // namespace quintor::bench
