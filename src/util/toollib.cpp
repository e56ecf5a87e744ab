/*
 * Looks up single entries in the text of a tool or material library. The search walks the lines
 * with one tokenizer, requires the right version first, and compares the number at the start of a
 * line. On a match an entry_reader parses the fields from a copy of that tokenizer, so the walk
 * goes on at the next line if the entry is bad. The loading functions fetch the text as a string,
 * which the caller keeps and passes to each search. An empty optional stands for failure, whatever
 * its cause.
 */
#include "util/toollib.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/text.h"
#include "util/lib_tokenizer.h"

namespace quintor {
namespace {

constexpr std::string_view tool_library_version = "2.02";
constexpr std::string_view material_library_version = "2.00";
// Indexed by the number of a tool_kind, so the order must follow that enum: drill is 1 and finds
// "drill".
constexpr std::array<std::string_view, 4> section_names = {"mill", "drill", "lathe", "lathe_drill"};
constexpr std::size_t max_comment_length = 39;
// A longer name is not cut, as a comment is, but left out: the file keeps its place in the list
// with an empty name.
constexpr std::size_t max_file_name_length = 13;
constexpr int max_files = 5;
constexpr int material_columns = 8;

std::optional<std::string> load_library(configuration& config, std::string_view key,
                                        const char* default_name) {
    auto library = open_search(config, config_value(config, key).value_or(default_name));
    if (!library) return std::nullopt;
    return library->read_text();
}

// A comma does not end the word here, so it would become part of it and spoil the match. A missing
// word counts as no match.
bool next_word_is(lib_tokenizer& tokens, std::string_view wanted) {
    const auto word = tokens.lib_read_word(" \t\n");
    return word && equal_ignoring_case(*word, wanted);
}

// The first version line decides, and lines before it are passed over. The tokenizer is left
// behind that line, so entries are looked for only below it.
bool read_version(lib_tokenizer& tokens, std::string_view version) {
    while (tokens.lib_next_line()) {
        const lib_token_code code = tokens.lib_next_token().code;
        if (code == TOK_VERSION) return next_word_is(tokens, version);
        if (code == TOK_EOF) break;
    }
    return false;
}

// Reads the fields of one entry from a copy of the tokenizer, so that a failure loses no line.
class entry_reader {
public:
    explicit entry_reader(const lib_tokenizer& tokens) : tokens_(tokens) {
        // Changes the modes of the copy; the tokenizer of the search keeps those for reading
        // between entries.
        tokens_.modes = {.blank_skips_line = false, .newline_ends_integer = false, .words = false};
    }

    // The fold reads from left to right and stops at the first failure, so the order of the
    // arguments must be the order of the fields in the file.
    bool read(auto&... fields) { return (read_field(fields) && ...); }

    bool read_files(std::vector<tool_dsn_file>& files, bool with_spin) {
        // Only the last field of an entry may end with the line instead of a comma.
        tokens_.modes.newline_ends_integer = true;
        std::int16_t count = 0;
        // A positive count that ended with its line has no names behind it, and reading on would
        // take them from the next line. A count of 0 may end the line.
        if (!read(count) || (count > 0 && tokens_.at_line_start())) return false;
        // A count of -1 gives no files and 9 gives five. The surplus names stay unread, which does
        // no harm because this copy of the tokenizer is not used to find the next entry.
        files.resize(std::clamp<int>(count, 0, max_files));
        for (tool_dsn_file& file : files) {
            tokens_.modes.newline_ends_integer = &file == &files.back();
            const auto name = tokens_.lib_read_word(", \t\n");
            if (!name || (with_spin && !read(file.spin))) return false;
            if (name->size() <= max_file_name_length) file.name = *name;
        }
        return true;
    }

private:
    // The type of the field selects how it is read, so changing a type in the record also changes
    // what the library text must hold.
    bool read_field(std::int16_t& field) { return store(tokens_.lib_read_int(), field); }
    bool read_field(double& field) { return store(tokens_.lib_read_real(), field); }
    bool read_field(std::string& comment) {
        const lib_token token = tokens_.lib_next_token();
        comment = token.text.substr(0, max_comment_length);
        return token.code == TOK_STRING;
    }

    // A failed read sets the field to 0 and reports false, which ends the fold in read.
    template <class T>
    static bool store(std::optional<T> value, T& field) {
        field = value.value_or(0);
        return value.has_value();
    }

    lib_tokenizer tokens_;
};

// Serves each kind but the lathe, so the kind is stored beside the entry to tell them apart.
std::optional<tool_record> read_mill_tool(entry_reader entry, tool_kind kind, std::int16_t ref) {
    mill_tool t{.ref = ref};
    if (!entry.read(t.comment, t.tool_number, t.height_offset, t.diameter_offset, t.corner_radius,
                    t.total_radius, t.shank_radius, t.flute_height, t.total_height, t.taper_angle,
                    t.tip_angle, t.flutes, t.material, t.coolant, t.increment_flag,
                    t.increment_value, t.surface_tolerance, t.leave, t.chipload, t.center_flag) ||
        !entry.read_files(t.files, true)) {
        return std::nullopt;
    }
    return tool_record{kind, std::move(t)};
}

std::optional<tool_record> read_lathe_tool(entry_reader entry, std::int16_t ref) {
    lathe_tool t{.ref = ref};
    // This is the order of the file, not of the struct: tool_number comes before turret_number,
    // and rough_depth before finish_depth.
    if (!entry.read(t.comment, t.tool_number, t.turret_number, t.length_offset, t.diameter_offset,
                    t.tip_radius, t.interior_diameter, t.orientation, t.unused, t.tip_angle,
                    t.horizontal_angle, t.clearance_angle, t.sides, t.ipr_flag, t.material,
                    t.coolant, t.rough_depth, t.finish_depth, t.surface_tolerance, t.clearance_x,
                    t.clearance_z, t.chipload, t.center_flag) ||
        !entry.read_files(t.files, false)) {
        return std::nullopt;
    }
    return tool_record{tool_kind::lathe, std::move(t)};
}

std::optional<material_record> read_material(entry_reader entry, std::int16_t number, int column) {
    material_record material{.number = number};
    if (!entry.read(material.description)) return std::nullopt;
    // All eight pairs must parse, even those behind the wanted one. Column 2 takes the fifth and
    // sixth numbers after the description.
    for (int i = 0; i < material_columns; ++i) {
        std::array<double, 2> pair{};
        if (!entry.read(pair[0], pair[1])) return std::nullopt;
        if (i != column) continue;
        material.value1 = pair[0];
        material.value2 = pair[1];
    }
    return material;
}

}  // namespace

std::optional<std::string> load_tool_library(configuration& config) {
    return load_library(config, "TOOL", "quintor.tol");
}

std::optional<std::string> load_material_library(configuration& config) {
    return load_library(config, "MATERIAL", "quintor.mat");
}

std::optional<tool_record> find_tool(std::string_view library, tool_kind kind, int ref) {
    // A negative kind turns into a huge index, so the one comparison with the size below refuses
    // it too.
    const auto section = static_cast<std::size_t>(kind);
    lib_tokenizer tokens(library);
    if (ref <= 0 || section >= section_names.size()) return std::nullopt;
    if (!read_version(tokens, tool_library_version)) return std::nullopt;

    // Sections do not nest: a begin inside a section is ignored, and the next end leads outside.
    enum class place { outside, other_section, wanted_section };
    place where = place::outside;
    while (tokens.lib_next_line()) {
        const lib_token token = tokens.lib_next_token();
        if (token.code == TOK_BEGIN && where == place::outside) {
            const bool wanted = next_word_is(tokens, section_names[section]);
            where = wanted ? place::wanted_section : place::other_section;
        } else if (token.code == TOK_END) {
            where = place::outside;
        } else if (token.code == TOK_INT && where == place::wanted_section && token.number == ref) {
            const entry_reader entry(tokens);
            // Cannot lose digits: the token equalled ref, and an integer token fits 16 bits.
            const auto number = static_cast<std::int16_t>(ref);
            auto tool = kind == tool_kind::lathe ? read_lathe_tool(entry, number)
                                                 : read_mill_tool(entry, kind, number);
            // An entry that fails to parse does not end the search; a later one with the same
            // number can still be found.
            if (tool) return tool;
        }
    }
    return std::nullopt;
}

std::optional<material_record> find_material(std::string_view library, int number, int column) {
    lib_tokenizer tokens(library);
    // Without the column check, read_material would match no pair and return zeros as if they had
    // been read. Number 0 is allowed here, unlike a tool's ref.
    if (number < 0 || column < 0 || column >= material_columns) return std::nullopt;
    if (!read_version(tokens, material_library_version)) return std::nullopt;

    while (tokens.lib_next_line()) {
        const lib_token token = tokens.lib_next_token();
        if (token.code != TOK_INT || token.number != number) continue;
        auto material =
            read_material(entry_reader(tokens), static_cast<std::int16_t>(number), column);
        if (material) return material;
    }
    return std::nullopt;
}

void lib_bad_format(console& con, int line) { con.print("Bad format in file, line %d\n", line); }

}  // namespace quintor
