/*
 * Prints the set-up sheet by copying a template line by line and filling in its keys. Lines
 * starting with '#' are dropped, and lines with the word "begin" or "end" choose which kind of
 * operation the following ones are for. The rest are cut into fields and printed once, or once for
 * each operation of the section if their last key asks for it. A line printed once tells of the
 * operation that a repeated line printed last, so the order of the template's lines matters.
 */
#include "toolpath/pathparams/setup_sheet.h"

#include <algorithm>

#include "platform/text.h"

namespace quintor {
namespace {

// A key with the blanks behind it, or literal text; it fills as many columns as it takes.
struct setup_field {
    // A view into the template line, which must outlive the fields; its length is also the printed
    // width.
    std::string_view text;
    const setup_key* key = nullptr;
};

enum class section_kind { mill, lathe, all };

bool belongs_to(const setup_operation& operation, section_kind section) {
    return section == section_kind::all || operation.on_lathe() == (section == section_kind::lathe);
}

bool is_key_character(char c) { return is_letter(c) || c == '_'; }

// Neighbouring letters, digits and underscores make it another word: "begin" is not found in
// "beginning".
bool holds_word(std::string_view line, std::string_view word) {
    const auto continues_word = [&](std::size_t at) {
        return at < line.size() && (is_key_character(line[at]) || is_digit(line[at]));
    };
    for (auto at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
        if ((at == 0 || !continues_word(at - 1)) && !continues_word(at + word.size())) return true;
    }
    return false;
}

// Null for an ordinary line. A marker that names neither kind opens the section to all operations.
std::optional<section_kind> section_set_by(std::string_view line) {
    if (!holds_word(line, "begin") && !holds_word(line, "end")) return std::nullopt;
    if (line.find("mill") != std::string_view::npos) return section_kind::mill;
    if (line.find("lathe") != std::string_view::npos) return section_kind::lathe;
    return section_kind::all;
}

// Takes the closing line too, or stops at the end of the file if there is none.
void pass_over_section(input_file& sheet_template) {
    while (const auto line = sheet_template.read_line()) {
        for (const std::string_view end : {"end mill", "end lathe"}) {
            if (equal_ignoring_case(line->substr(0, end.size()), end)) return;
        }
    }
}

// Literal text and keys in turn, literal text first and last.
std::vector<setup_field> cut_into_fields(std::string_view line) {
    std::vector<setup_field> fields;
    std::size_t literal = 0;
    for (auto star = line.find('*'); star != std::string_view::npos;
         star = line.find('*', star + 1)) {
        std::size_t end = star + 1;
        while (end < line.size() && is_key_character(line[end])) ++end;
        const setup_key* key = find_setup_key(line.substr(star + 1, end - star - 1));
        // A star without a known key stays literal, because `literal` has not moved past it.
        if (key == nullptr) continue;
        while (end < line.size() && is_blank(line[end])) ++end;
        // Added even when empty, which keeps the last key next to last in the list.
        fields.push_back({line.substr(literal, star - literal)});
        fields.push_back({line.substr(star, end - star), key});
        literal = end;
    }
    fields.push_back({line.substr(literal)});
    return fields;
}

// A line without keys is a single field; otherwise the last key alone decides.
bool prints_for_each_operation(const std::vector<setup_field>& fields) {
    return fields.size() > 1 && repeats_line(*fields[fields.size() - 2].key);
}

void print_line(const std::vector<setup_field>& fields, const setup_job& job,
                const setup_operation* operation, output_file& out) {
    for (const setup_field& field : fields) {
        const std::size_t width = field.text.size();
        std::string text =
            field.key != nullptr
                ? format_setup_key(*field.key, static_cast<int>(width), job, operation)
                : std::string(field.text);
        // Pads or cuts to the template's width, so that whatever follows keeps its column.
        text.resize(width, ' ');
        out.write(text);
    }
}

// With its line end, which the last line of a file may lack.
std::optional<std::string> read_template_line(input_file& sheet_template) {
    const std::uint64_t start = sheet_template.position();
    const auto line = sheet_template.read_line();
    if (!line) return std::nullopt;
    // More bytes consumed than the line holds means that a line end was read with it.
    return std::string(*line) + (sheet_template.position() - start > line->size() ? "\n" : "");
}

}  // namespace

void print_setup_sheet(input_file& sheet_template, const setup_job& job, output_file& out) {
    section_kind section = section_kind::all;
    const auto in_section = [&](const setup_operation& op) { return belongs_to(op, section); };
    // Until a repeated line is printed, single lines tell of the job's last operation.
    const setup_operation* current = job.operations.empty() ? nullptr : &job.operations.back();

    while (const auto line = read_template_line(sheet_template)) {
        if (line->starts_with('#')) continue;
        if (const auto kind = section_set_by(*line)) {
            section = *kind;
            if (section != section_kind::all && std::ranges::none_of(job.operations, in_section)) {
                pass_over_section(sheet_template);
            }
            continue;
        }
        const std::vector<setup_field> fields = cut_into_fields(*line);
        if (!prints_for_each_operation(fields)) {
            print_line(fields, job, current, out);
            continue;
        }
        for (const setup_operation& operation : job.operations) {
            if (!in_section(operation)) continue;
            // Kept after the loop for the single lines that follow.
            current = &operation;
            print_line(fields, job, current, out);
        }
    }
}

}  // namespace quintor
