/*
 * Judges a finished run by its status, its printed text and the files it left in the current
 * directory, and names the first fault found, or returns an empty string. Files are recognised as
 * new by leaving out those that the run was given, and the ending of a name decides which check
 * reads the file. The checks return phrases that the caller puts after the word "holds". Judging
 * must come before the removal of outputs, which uses the same list of new files and so empties
 * the folder of what was judged.
 */
#include "fuzz/promises.h"

#include <algorithm>
#include <map>

#include "dsn/format/checks.h"
#include "dsn/format/reader.h"
#include "platform/overloaded.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "toolpath/format/reader.h"

namespace quintor::fuzz {
namespace {

bool holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Works on the current directory, which must be the work folder. The names are collected first, so
// that remove_outputs does not delete while the folder is being walked.
std::vector<std::string> new_files(const reader& row) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename();
        // The blanks around both sides make a name match whole words of needs only. A sample
        // listed with its folder, such as "parts/a.inc", lies here as a.inc, which the search with
        // the slash finds.
        const bool given = name == row.input || holds(" " + row.needs + " ", " " + name + " ") ||
                           holds(row.needs, "/" + name);
        if (!given) names.push_back(name);
    }
    return names;
}

// Zeros are passed on as they are; design_fault skips them.
std::vector<db_link> links_of(const db_body& body) {
    std::vector<db_link> links;
    std::visit(overloaded{[&](const surface_body& s) { links = {s.head.bnd}; },
                          [&](const nsurf_body& s) { links = {s.head.bnd}; },
                          [&](const spline_body& s) {
                              // A spline without this part has no links to follow.
                              if (!s.inter) return;
                              const db_inter& i = s.inter->head;
                              links = {i.surf0, i.surf1, i.next0, i.next1, i.bnd};
                          },
                          [&](const composite_body& c) {
                              for (const db_comp_entry& entry : c.entries) {
                                  links.insert(links.end(), {entry.surf, entry.inter});
                              }
                          },
                          [](const auto& /*other*/) {}},
               body);
    return links;
}

bool spans(const std::vector<double>& knots, std::size_t order, double start, double end) {
    // These tests must come first, because they keep both indexes below within the list.
    if (order < 1 || knots.size() < 2 * order || !std::ranges::is_sorted(knots)) return false;
    const double slack = db_smallest_value;
    // For order 4 and the knots 0 0 0 0 1 1 1 1 the range may run from knots[3] = 0 to knots[4] =
    // 1, give or take the slack. A NaN at either end fails the comparisons.
    return start < end && start >= knots[order - 1] - slack &&
           end <= knots[knots.size() - order] + slack;
}

// Beyond what is_sound asks: whoever reads the item can evaluate it all over its range.
bool has_shape(const db_body& body) {
    // A spline needs two nodes, and a surface two rows and two columns, to have anything between
    // them. Kinds not named here pass.
    return std::visit(
        overloaded{[](const ncurve_body& c) {
                       return spans(c.knots, c.head.order, c.head.startu, c.head.endu);
                   },
                   [](const nsurf_body& s) {
                       return spans(s.uknots, s.head.orderu, s.head.startu, s.head.endu) &&
                              spans(s.vknots, s.head.orderv, s.head.startv, s.head.endv);
                   },
                   [](const spline_body& s) { return s.nodes.size() > 1; },
                   [](const surface_body& s) { return s.head.nrows > 1 && s.head.ncols > 1; },
                   [](const auto& /*other*/) { return true; }},
        body);
}

// A copy may hold whatever its source held, but only whole.
std::string design_fault(input_file& input, bool copy) {
    // A file to which nothing was written is no fault.
    if (input.at_end()) return {};
    if (!read_db_header(input)) return "a broken header";
    // Links are positions in the file and may lead forward, so all items are gathered before any
    // link is looked up.
    std::map<std::uint64_t, std::vector<db_link>> live_items;
    db_reader items(input);
    while (items.next()) {
        // A deleted item is not entered in the map, so a live item that links to it is at fault.
        // For a copy nothing is entered, and only the framing is judged.
        if (copy || items.item().deleted()) continue;
        if (!is_sound(items.item())) return "a bad item at " + std::to_string(items.position());
        if (!has_shape(items.item().body))
            return "an item without a shape at " + std::to_string(items.position());
        live_items[items.position()] = links_of(items.item().body);
    }
    // A copy may also end at an item for which the reader has no layout, since its source may have
    // held one.
    if (!items.ended_well() && !(copy && items.outcome() == db_read::no_layout)) {
        return "half an item";
    }
    for (const auto& [position, links] : live_items) {
        for (const db_link link : links) {
            // 0 stands for no link.
            if (link == 0 || live_items.contains(link)) continue;
            return "a link to no item at " + std::to_string(position);
        }
    }
    return {};
}

std::string toolpath_fault(input_file& input, bool copy) {
    // A missing header and a whole one both leave the remainder 0; only a part of one is a fault.
    if (input.take(packed_size<inc_header>).size() % packed_size<inc_header> != 0) {
        return "half a header";
    }
    inc_reader records(input);
    // The records of a copy are stepped over without a look at their numbers, which may come from
    // the input.
    if (copy) {
        while (records.next_bytes()) continue;
    } else {
        while (const auto record = records.next()) {
            if (!is_finite(*record)) return "a record with a number that is not finite";
        }
    }
    // The loops end at a record that is cut off just as at the end of the file, so the reader is
    // asked which it was.
    return records.cut_short() ? "half a record" : "";
}

// The words are no fault where they may be text that was handed through.
std::string text_fault(std::string_view text, std::string_view input) {
    for (const std::string_view word : {"nan", "inf", "NAN", "INF"}) {
        for (auto at = text.find(word); at != text.npos; at = text.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            // A lower case letter behind it makes this part of a longer word, such as "info".
            if (end < text.size() && is_lower(text[end])) continue;
            // An input that has the word in any case may account for every place it appears, so
            // the search goes on with the next word.
            if (holds(to_upper(input), to_upper(word))) break;
            return "a number that is not finite";
        }
    }
    return {};
}

std::string iges_fault(std::string_view text) {
    constexpr std::size_t record_size = 82;
    constexpr std::size_t letter_column = 72;
    for (; !text.empty(); text.remove_prefix(record_size)) {
        // Each record is 80 columns and a line end. A short record has its line end too early, a
        // long one too late or not at all. Passing this also proves that there are 82 bytes to
        // remove.
        if (text.find("\r\n") != record_size - 2) return "a record of the wrong length";
        // Only the last record leaves exactly this size, so the letter is tested once, at the end.
        if (text.size() == record_size && text[letter_column] != 'T') return "no Terminate record";
    }
    return {};
}

std::string output_fault(const reader& row, const std::string& name, std::string_view input) {
    opened<input_file> output = input_file::open(name);
    const std::string_view kind = extension_of(name);
    if (kind == ".dsn" || kind == ".tmp") return design_fault(*output, kind == ".tmp");
    // A toolpath made from a toolpath may carry over odd numbers and is judged as a copy.
    if (kind == ".inc") return toolpath_fault(*output, row.input.ends_with(kind));

    const std::string text = file_bytes(name);
    const std::string fault = kind == ".igs" ? iges_fault(text) : "";
    // The search for words is left out for a file without an extension.
    return fault.empty() && !kind.empty() ? text_fault(text, input) : fault;
}

}  // namespace

std::string broken_promise(const reader& row, const finished_run& run) {
    // A program may refuse its input, so failure is as good an answer as success; any other status
    // is a fault.
    if (run.status != exit_success && run.status != exit_failure) {
        return "the status is " + std::to_string(run.status);
    }
    for (const std::string_view words : {"Assertion failed", "General Protection exception"}) {
        const bool said = holds(run.out, words) || holds(run.err, words);
        // A program may print parts of its input, so words that the input holds prove nothing.
        if (said && !holds(run.input, words)) return std::string(words);
    }
    if (row.output == standard_stream && !row.lists_input) {
        const std::string fault = text_fault(run.out, run.input);
        if (!fault.empty()) return "the listing holds " + fault;
    }
    for (const std::string& name : new_files(row)) {
        if (!matches_wildcard(row.output, name)) {
            // Where the input can name the files to be written, an unexpected name is allowed and
            // its contents are not judged.
            if (row.names_files) continue;
            return name + " was left behind";
        }
        const std::string fault = output_fault(row, name, run.input);
        if (!fault.empty()) return format_text("%s holds %s", name.c_str(), fault.c_str());
    }
    return {};
}

// Takes away files with unexpected names as well, while the input and the needed samples stay for
// the next run.
void remove_outputs(const reader& row) {
    for (const std::string& name : new_files(row)) std::filesystem::remove(name);
}

}  // namespace quintor::fuzz
