/*
 * Works out which toolpaths are to be merged, and in what order. collect_inputs goes through the
 * words of the command line, expands directories and patterns, and hands each result to a
 * collector either as a toolpath or as a list file whose names are looked up in turn. Each file
 * that opens is compared with the output before it is used. Names gather in the order of the
 * words, with the matches of one search sorted by natural_compare.
 */
#include "toolpath/pathjoin/inputs.h"

#include <algorithm>

#include "platform/paths.h"
#include "platform/text.h"

namespace quintor {
namespace {

// The digits at the front of the text, without leading zeros.
std::string_view leading_number(std::string_view text) {
    const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
    // For zeros alone the search finds nothing and returns npos, which substr would reject; the
    // minimum turns that into an empty result. So "007" gives "7" and "000" gives "".
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

bool is_name_character(char c) {
    return is_letter(c) || is_digit(c) || is_one_of(c, "#$&*-.?\\/_");
}

// The name without a separator at its end, and a pattern with the extension of toolpaths.
std::string tidied(std::string_view name) {
    const std::string_view trimmed = trim_right(name);
    // The length test keeps a lone "/", the root directory, from becoming an empty name.
    if (trimmed.size() > 1 && is_one_of(trimmed.back(), path_separators)) {
        name = trimmed.substr(0, trimmed.size() - 1);
    }
    if (name.find('*') == std::string_view::npos) return std::string(name);
    return set_extension(name, inc_files.extension, false);
}

// Whether a file was named, or brought in by a directory or pattern.
enum class found_by { name, search };

struct collector {
    const std::string& output_name;
    configuration& config;
    console& con;
    input_list inputs;

    // False when the input is to be left out.
    bool check_not_output(opened<input_file>& input, found_by how) {
        if (!input->source().is_named(output_name)) return true;
        // The first such input is handed over still open, for the caller to deal with. A later one
        // is left out as well, but has nowhere to go.
        if (how == found_by::name && !inputs.named_output) {
            inputs.named_output = std::move(*input);
        } else if (how == found_by::search) {
            input->forget_as_input();  // the last result, which this run replaces
        }
        return false;
    }

    void add_file(const std::string& name, found_by how) {
        auto input = open_data_file(config, name, inc_files);
        if (input) {
            // The check may move the open file away, but only when it returns false, so the name
            // is added just for a file that stays.
            if (check_not_output(input, how)) inputs.names.push_back(input.name);
            return;
        }
        con.print_error("Can't open %s: %s\n", input.name.c_str(), input.error.message().c_str());
        inputs.complete = false;
    }

    void read_list_file(const std::string& list_name, found_by how) {
        auto list = open_search(config, list_name);
        if (!list) {
            con.print_error("Can't open %s: %s", list_name.c_str(), list.error.message().c_str());
            inputs.complete = false;
            return;
        }
        if (!check_not_output(list, how)) return;
        while (const auto line = list->read_line()) {
            std::string names(*line);
            // Whatever cannot be part of a name separates names, so "a.inc, b.inc;c" holds three.
            // The wildcards * and ? count as name characters, which lets a list contain patterns.
            std::ranges::replace_if(
                names, [](char c) { return !is_name_character(c); }, ' ');
            for (std::string_view rest = names; !trim_left(rest).empty();) {
                add_listed(take_word(rest));
            }
        }
    }

    void add_listed(std::string_view name) {
        // A plain file is tried first. A failure to open is not reported here, because the name
        // may still be a directory or pattern; expand_dir gives the warning if that fails too.
        if (auto input = open_data_file(config, name, inc_files)) {
            if (check_not_output(input, found_by::name)) inputs.names.push_back(input.name);
            return;
        }
        for (const std::string& match : expand_dir(tidied(name))) {
            add_file(match, found_by::search);
        }
    }

    std::vector<std::string> expand_dir(const std::string& name) {
        std::string pattern = absolute_path(name);
        if (!has_wildcard(name)) pattern = join_path(pattern, "*.inc");
        std::vector<std::string> matches = matching_files(pattern);
        if (matches.empty()) {
            pattern = native_path(name).starts_with('/')
                          ? name
                          : join_path(directory_part(output_name), name);
            matches = matching_files(pattern);
        }
        if (matches.empty()) {
            con.print("Warning: dir %s is empty or nonexistent\n", pattern.c_str());
            // An empty directory only earns the warning; a name that is no directory marks the
            // input as incomplete.
            if (!is_directory(name)) inputs.complete = false;
        }
        // The sorted order is the order of merging: part2.inc comes before part10.inc.
        std::ranges::sort(matches, [](const std::string& a, const std::string& b) {
            return std::is_lt(natural_compare(a, b));
        });
        return matches;
    }
};

}  // namespace

std::strong_ordering natural_compare(std::string_view a, std::string_view b) {
    for (; !a.empty() && !b.empty(); a.remove_prefix(1), b.remove_prefix(1)) {
        if (is_digit(a.front()) && is_digit(b.front())) {
            const std::string_view m = leading_number(a);
            const std::string_view n = leading_number(b);
            // Without leading zeros the longer number is the larger, and equal lengths compare
            // digit by digit as text, so nothing can overflow. For "part9" and "part10" the
            // lengths are 1 and 2, and part9 comes first.
            if (m.size() != n.size()) return m.size() <=> n.size();
            if (m != n) return m <=> n;
        }
        if (a.front() != b.front()) break;
    }
    // Numbers of equal value end up here if their zeros differ, so "a01" sorts before "a1" and the
    // two do not count as equal.
    return a <=> b;
}

input_list collect_inputs(std::span<const std::string> words, const std::string& output_name,
                          configuration& config, console& con) {
    collector found{output_name, config, con, {}};
    bool list_mode = false;
    for (const std::string& word : words) {
        if (word == list_mode_switch || word == toolpath_mode_switch) {
            // A switch stays in force for the words after it, until the other one turns up;
            // toolpaths are the mode at the start.
            list_mode = word == list_mode_switch;
            continue;
        }
        const std::string name = tidied(word);
        const bool expands = has_wildcard(name) || is_directory(name);
        const found_by how = expands ? found_by::search : found_by::name;
        for (const std::string& file : expands ? found.expand_dir(name) : std::vector{name}) {
            list_mode ? found.read_list_file(file, how) : found.add_file(file, how);
        }
    }
    return std::move(found.inputs);
}

}  // namespace quintor
