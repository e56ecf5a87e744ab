/*
 * Writes small IGES files as text and runs igesload on them. An iges_model collects entities, and
 * text() lays them out as Start, Global, Directory, Parameter and Terminate records whose pointers
 * and counts have to agree. load_iges() puts that text into a sandbox, runs the program there and
 * reads back the design, if one was written.
 */
#include "iges/support/iges_model.h"

#include <array>
#include <charconv>
#include <sstream>

#include "platform/text.h"

namespace quintor::test {
namespace {

// Lines end behind a delimiter where there is one, since a number must not be split.
std::vector<std::string> wrap(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t comma = text.substr(0, width).rfind(',');
        // Without a comma in reach the text is cut at the width. With a width of 8, "1.5,2.25,3"
        // becomes "1.5," and "2.25,3".
        const bool whole = text.size() <= width || comma == std::string_view::npos;
        lines.emplace_back(text.substr(0, whole ? width : comma + 1));
        text.remove_prefix(lines.back().size());
    }
    return lines;
}

// A string may run over the end of a record, but not over padding.
std::vector<std::string> wrap_global(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        // The cut moves back over digits and points, so neither a number nor the count in front of
        // a string is split between records.
        std::size_t end = std::min<std::size_t>(text.size(), 72);
        while (end < text.size() && is_one_of(text[end - 1], "0123456789.")) --end;
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return lines;
}

// One section's records. The count numbers them and later serves as the section's total; 72
// columns of data, the letter and 7 digits make the 80 of a record, so longer data would push the
// letter out of place.
struct section_text {
    char letter;
    std::string line_end;
    std::string text;
    int count = 0;

    void add(const std::string& data) {
        text += format_text("%-72s%c%7d", data.c_str(), letter, ++count) + line_end;
    }
};

}  // namespace

std::string params(int value) { return std::to_string(value); }

std::string params(double value) {
    std::array<char, 32> digits{};
    // to_chars without a precision gives the shortest digits that read back as the same value, and
    // 32 characters hold any double: 300.0 becomes 300.
    return {digits.data(), std::to_chars(digits.begin(), digits.end(), value).ptr};
}

std::string params(const vec3& p) { return params(p.x, p.y, p.z); }

std::string global_parameters(double scale, int unit) {
    // The number before each H must equal the length of the string behind it. The first two
    // strings declare the comma and the semicolon as delimiters.
    return params("1H,,1H;,4HPart,8Hpart.igs,10HAcme CAD 3,4Hv1.2,32,38,6,308,15,4HMill", scale,
                  unit, unit == 2 ? "2HMM" : "2HIN",
                  "1,0.01,13H981231.235959,0.0001,100.,3HAnn,9HToolworks,11,0;");
}

int iges_model::add(int type, const std::string& parameters, const de_fields& fields) {
    return add_raw(type, params(type, parameters) + ";", fields);
}

int iges_model::add_raw(int type, const std::string& data, const de_fields& fields) {
    entities_.push_back({type, data, fields});
    // The entity is already in the list, so -1 leads back to it: 1 for the first, 3 for the
    // second.
    return next_de(-1);
}

std::string iges_model::text() const {
    section_text s{'S', line_end, {}};
    section_text g{'G', line_end, {}};
    section_text d{'D', line_end, {}};
    section_text p{'P', line_end, {}};
    section_text t{'T', line_end, {}};
    for (const std::string& line : start) s.add(line);
    for (const std::string& line : wrap_global(global)) g.add(line);

    for (const entity& e : entities_) {
        // Both numbers must be taken before records are added: they are where this entity's
        // directory entry and parameter data begin.
        const int de = d.count + 1;
        const int first = p.count + 1;
        for (const std::string& line : wrap(e.data, 64)) {
            // 64 columns of data and 8 for the DE number that points back to the entry.
            p.add(format_text("%-64s%8d", line.c_str(), de));
        }
        const de_fields& f = e.fields;
        d.add(format_text("%8d%8d%8d%8d%8d%8d%8d%8d%8s", e.type, first, 0, 0, f.level, 0, f.matrix,
                          0, f.status.c_str()));
        // The number of parameter records is known here because they were added above.
        d.add(format_text("%8d%8d%8d%8d%8d%16s%8s%8d", e.type, 0, f.color, p.count - first + 1,
                          f.form, "", f.label.c_str(), 0));
    }
    t.add(format_text("S%7dG%7dD%7dP%7d", s.count, g.count, d.count, p.count));
    return s.text + g.text + d.text + p.text + t.text;
}

std::pair<int, int> loaded::counted(int type, int form) const {
    // The line break anchors the match to the start of a row, so the two numbers cannot be found
    // in the middle of another one.
    const std::string row = format_text("\n  %5d  %5d  ", type, form);
    std::pair<int, int> counts;
    if (const std::size_t at = out.find(row); at != std::string::npos) {
        std::istringstream(out.substr(at + row.size())) >> counts.first >> counts.second;
    }
    return counts;
}

loaded load_iges(const std::string& text, const arguments& options, const std::string& settings) {
    const sandbox box;
    box.write("part.igs", text);
    if (!settings.empty()) box.write("igesload.cfg", "Begin DEFAULT\n" + settings + "\nEnd\n");
    arguments command = {"igesload"};
    command.insert(command.end(), options.begin(), options.end());
    command.emplace_back("part");

    loaded result{box.run(command), {}};
    // A run that fails may leave no design; dsn then stays empty and the test can still look at
    // the status and output.
    const std::string bytes = box.exists("part.dsn") ? box.read("part.dsn") : "";
    if (!bytes.empty()) result.dsn = read_design(bytes);
    return result;
}

}  // namespace quintor::test
