/*
 * Runs igeswrite on a design and reads its output back into entities with numeric parameters,
 * checking the layout on the way. The text is first cut into lines by section; then each directory
 * entry takes its own lines from the parameter section, in order. Most faults are reported by
 * EXPECT and reading goes on, while a missing line or value throws through at().
 */
#include "iges_file.h"

#include <map>
#include <regex>

#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

using lines = std::vector<std::string>;

// A line has 80 columns and CR LF, hence 82. Column 73 holds the section letter, and the rest a
// number that counts from 1 in each section. A letter joins the order only when it changes, so a
// section that resumes later shows up twice and fails.
std::map<char, lines> split_sections(const std::string& text) {
    std::map<char, lines> sections;
    std::string order;
    EXPECT_EQ(text.size() % 82, 0U);
    for (std::size_t at = 0; at + 82 <= text.size(); at += 82) {
        const std::string line = text.substr(at, 80);
        EXPECT_EQ(text.substr(at + 80, 2), "\r\n");
        EXPECT_TRUE(std::ranges::all_of(line, [](char c) { return c >= ' ' && c <= '~'; })) << line;
        if (!order.ends_with(line[72])) order += line[72];
        sections[line[72]].push_back(line);
        EXPECT_EQ(std::stoul(line.substr(73)), sections[line[72]].size());
    }
    // A file without entities has neither a D nor a P section.
    EXPECT_THAT(order, testing::AnyOf("SGDPT", "SGT"));
    // The last line repeats the size of each section in eight columns, such as "G      3".
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string field = sections['T'].at(0).substr(8 * i, 8);
        EXPECT_EQ(field[0], "SGDP"[i]);
        EXPECT_EQ(std::stoul(field.substr(1)), sections[field[0]].size());
    }
    return sections;
}

// Every item must end on its own line, and the last one with the record delimiter.
std::vector<std::string> split_record(const lines& record) {
    // A decimal point needs digits on both sides, and a plus sign may stand only in the exponent.
    static const std::regex number(R"(-?\d+(\.\d+)?(E[-+]\d+)?)");
    std::vector<std::string> items;
    std::string delimiters;
    for (const std::string& line : record) {
        const std::string data = line.substr(0, 64);
        for (std::size_t at = 0; data.find_first_not_of(' ', at) != std::string::npos; ++at) {
            const std::size_t mark = data.find_first_of("H,;", at);
            const std::string head = data.substr(at, mark - at);
            EXPECT_TRUE(std::regex_match(head, number)) << line;
            // In "4Hpart," the mark is the H and the head is 4, so the item is "part" and the
            // position moves on to the comma. Commas inside a string are thus not taken for
            // delimiters.
            const bool is_string = data.at(mark) == 'H';
            items.push_back(is_string ? data.substr(mark + 1, std::stoul(head)) : head);
            at = is_string ? mark + 1 + std::stoul(head) : mark;
            delimiters += data.at(at);
        }
    }
    EXPECT_EQ(delimiters, std::string(items.size() - 1, ',') + ';');
    return items;
}

}  // namespace

std::vector<int> iges_file::types() const {
    std::vector<int> result;
    for (const iges_entity& e : entities) result.push_back(e.type);
    return result;
}

iges_file read_iges(const std::string& text) {
    auto sections = split_sections(text);
    iges_file result{split_record(sections['G']), {}};
    std::size_t next_line = 0;
    // An entry is two lines, so entries have the odd numbers 1, 3, 5, and the second line holds
    // fields 11 to 20.
    for (std::size_t i = 0; i < sections['D'].size(); i += 2) {
        const std::string entry = sections['D'][i] + sections['D'].at(i + 1);
        const auto field = [&](int n) { return std::stoi(entry.substr(8 * (n - 1), 8)); };
        iges_entity e{static_cast<int>(i) + 1, field(1), field(15), field(5), field(13), field(7),
                      entry.substr(64, 8),     {}};
        EXPECT_EQ(field(11), e.type);
        // The record must start at the next unread line, so records can neither overlap nor leave
        // gaps; the check after the loop finds lines left over.
        EXPECT_EQ(field(2), static_cast<int>(next_line) + 1);
        lines record;
        for (int n = field(14); n > 0; --n) {
            record.push_back(sections['P'].at(next_line++));
            EXPECT_EQ(std::stoi(record.back().substr(64, 8)), e.number);
        }
        for (const std::string& item : split_record(record)) e.values.push_back(std::stod(item));
        EXPECT_EQ(e.values.at(0), e.type);
        e.values.erase(e.values.begin());
        result.entities.push_back(e);
    }
    EXPECT_EQ(next_line, sections['P'].size());
    return result;
}

std::string exported_text(const std::vector<db_item>& items, std::vector<std::string> options) {
    const sandbox box;
    box.write("part.dsn", design_file(items));
    options.insert(options.begin(), "igeswrite");
    options.emplace_back("part");
    const run_result result = box.run(options);
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_THAT(box.files(), ElementsAre("part.dsn", "part.igs"));
    return box.read("part.igs");
}

}  // namespace quintor::test
