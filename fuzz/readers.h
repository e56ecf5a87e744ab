// Every reader of outside data, and how to make a program use it. The fuzzers and the tests of
// tests/system work from this one table.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program.h"

namespace quintor::fuzz {

// As `input`, the bytes follow the answers; as `output`, the program's product is a listing.
inline const std::string standard_stream = "-";

struct invocation {
    std::string command;  // words between blanks
    std::string answers;  // the standard input

    arguments words() const;
};

struct reader {
    std::string name;
    std::vector<invocation> runs;  // each input goes through all of them
    std::string input;             // the file that gets the bytes
    std::string output;            // the one file that a run may leave, or a pattern
    std::string seeds;             // patterns among the samples, between blanks
    std::string needs;             // samples that lie beside the input, between blanks

    bool names_files = false;   // the input can say where to read or write
    bool sets_amounts = false;  // it can rightly ask for any amount of output
    bool lists_input = false;   // the listing shows the input's numbers, finite or not

    std::string program() const { return runs.front().words().front(); }
};

const std::vector<reader>& readers();
const reader* find_reader(std::string_view name);

std::vector<std::string> seed_files(const reader& row);

// Copies what the reader needs into the current directory.
void copy_needed_samples(const reader& row);

// Puts the bytes where the reader takes them, and returns the standard input of the run.
std::string place_input(const reader& row, const invocation& run, std::string_view bytes);

std::string file_bytes(const std::string& name);

}  // namespace quintor::fuzz
