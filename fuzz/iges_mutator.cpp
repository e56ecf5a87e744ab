// An IGES file is taken apart into entities and parameters, changed, and framed again with the
// right columns, counts and sequence numbers.

#include <algorithm>
#include <array>
#include <vector>

#include "fuzz/mutators.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor::fuzz {
namespace {

// After the data come the section letter and a sequence number of seven columns, 80 in all.
constexpr std::size_t data_columns = 72;
// The other 8 of the 72 data columns point back to the entity's directory record.
constexpr std::size_t parameter_columns = 64;
constexpr std::size_t field_columns = 8;

// Of the two directory records side by side, counted from 0.
enum field : std::size_t {
    // Field n starts at column 8 * n of the two records joined. Fields 0 to 8 fill the first
    // record, so type_again, 9, begins the second at column 72.
    type = 0,
    first_line = 1,
    level = 4,
    view = 5,
    matrix = 6,
    status = 8,
    type_again = 9,
    colour = 11,
    line_count = 12,
    form = 13
};

constexpr std::array types = {100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124,
                              126, 128, 140, 141, 142, 143, 144, 308, 314, 402, 408, 410};
constexpr std::array forms = {-1, 0, 1, 2, 3, 7, 11, 12, 13, 14, 15, 20, 40, 63};

using parameter_list = std::vector<std::string>;

// The directory holds both records without letter and sequence number, 144 characters. A change
// must keep that length, because fields are found by their offset.
struct entity {
    std::string directory;
    parameter_list parameters;

    int get(field which) const {
        return leading_integer(directory.substr(which * field_columns, field_columns));
    }
    // The format pads to eight columns and cuts at eight, so the fields behind stay in place:
    // "124" gets five blanks in front.
    void set(field which, const std::string& value) {
        directory.replace(which * field_columns, field_columns,
                          format_text("%8.8s", value.c_str()));
    }
    // to_string gives a string, for which the overload above is preferred as the one that is no
    // template, so this does not call itself.
    void set(field which, auto value) { set(which, std::to_string(value)); }
};

struct model {
    parameter_list global;
    std::vector<entity> entities;
};

// The list has at least one element, if only an empty one, so that parameters[0] exists after
// parsing. "110,1.0,2;" gives 110, 1.0 and 2. After the last piece comma is npos, and npos + 1
// wraps to 0, so the final remove_prefix does nothing.
parameter_list split_parameters(std::string_view text) {
    text = text.substr(0, text.rfind(';'));
    parameter_list list;
    for (std::size_t comma = 0; comma != std::string_view::npos; text.remove_prefix(comma + 1)) {
        comma = text.find(',');
        list.emplace_back(trim(text.substr(0, comma)));
    }
    return list;
}

// Records are sorted by their letter alone. Start and Terminate records are dropped, since framed
// writes them anew.
std::optional<model> parse(std::string_view text) {
    std::string global;
    std::string directory;
    std::string parameters;
    while (!text.empty()) {
        const std::string_view record = take_word(text, "\r\n");
        if (record.size() <= data_columns) continue;
        const char section = record[data_columns];
        if (section == 'G') global += record.substr(0, data_columns);
        if (section == 'D') directory += record.substr(0, data_columns);
        // The pointer back to the directory is left behind here; framed works it out again.
        if (section == 'P') parameters += record.substr(0, parameter_columns);
    }

    model file{split_parameters(global), {}};
    for (std::size_t at = 0; at + 2 * data_columns <= directory.size(); at += 2 * data_columns) {
        entity& e = file.entities.emplace_back(entity{directory.substr(at, 2 * data_columns), {}});
        const std::size_t start = (std::size_t{0} + e.get(first_line) - 1) * parameter_columns;
        e.parameters = split_parameters(
            std::string_view(parameters)
                .substr(std::min(start, parameters.size()), e.get(line_count) * parameter_columns));
    }
    // Callers pick an entity from the result, so a model without any is not handed out.
    if (file.entities.empty()) return std::nullopt;
    return file;
}

struct section {
    char letter;
    std::string text;
    int count = 0;

    // Data is padded or cut to 72 columns, and numbering starts at 1, as IGES counts.
    void add(std::string data) {
        data.resize(data_columns, ' ');
        text += data + letter;
        append_integer(text, ++count, field_columns - 1);
        text += '\n';
    }

    // A parameter is split only when it is longer than a line.
    void add_list(const parameter_list& list, std::size_t columns, const std::string& tail) {
        std::string data;
        for (const std::string& parameter : list) {
            // At 60 of 64 columns room is 4. A parameter of 4 characters moves to the next line,
            // as its delimiter would not fit. At the start of a line room equals columns, and no
            // blanks are added, or a long parameter would leave an empty line before it.
            const std::size_t room = columns - data.size() % columns;
            if (parameter.size() >= room && room < columns) data.append(room, ' ');
            // Comparing addresses finds the last element even when an earlier one has the same
            // text.
            data += parameter + (&parameter == &list.back() ? ';' : ',');
        }
        // Rounds up to whole lines: 65 characters become 128 and give two lines, 64 become 127 and
        // give one.
        data.append(columns - 1, ' ');
        for (std::size_t at = 0; at + columns <= data.size(); at += columns) {
            add(data.substr(at, columns) + tail);
        }
    }
};

// The model is not const because the line numbers and counts in each directory are brought up to
// date on the way.
std::string framed(model& file) {
    section s{'S'}, g{'G'}, d{'D'}, p{'P'}, t{'T'};
    s.add("");
    g.add_list(file.global, data_columns, "");
    for (entity& e : file.entities) {
        const int lines_before = p.count;
        // d.count + 1 is the number that the entity's first directory record is about to get, so
        // the parameters must be added before the directory: 1 for the first entity, 3 for the
        // second.
        p.add_list(e.parameters, parameter_columns, format_text("%8d", d.count + 1));
        e.set(first_line, lines_before + 1);
        e.set(line_count, p.count - lines_before);
        d.add(e.directory.substr(0, data_columns));
        d.add(e.directory.substr(data_columns));
    }
    t.add(format_text("S%7dG%7dD%7dP%7d", s.count, g.count, d.count, p.count));
    return s.text + g.text + d.text + p.text + t.text;
}

// Each entity has two directory records and is known by the first, so three entities have the
// pointers 1, 3 and 5.
std::string any_pointer(const model& file, dice& luck) {
    return std::to_string(2 * luck.below(file.entities.size()) + 1);
}

void change_directory(entity& e, const model& file, dice& luck) {
    // first_line and line_count are missing here because framed overwrites them.
    constexpr std::array numbers = {level, view, matrix, colour, form};
    switch (luck.below(5)) {
        case 0:
            // The type stands in three places, which are changed together so that the entity still
            // agrees with itself.
            e.parameters[0] = std::to_string(luck.pick(types));
            e.set(type, e.parameters[0]);
            return e.set(type_again, e.parameters[0]);
        case 1: return e.set(form, luck.pick(forms));
        case 2: return e.set(matrix, any_pointer(file, luck));
        case 3:
            return e.set(status, format_text("%02zu%02zu%02zu00", luck.below(2), luck.below(4),
                                             luck.below(7)));
        default: return e.set(luck.pick(numbers), mutate_number("0", luck));
    }
}

// Curves that met still meet afterwards, and equal knots stay equal.
void change_everywhere(model& file, const std::string& old, dice& luck) {
    // The number is drawn once, so that all matches get the same one. old must not refer into a
    // parameter list, where replace would overwrite it midway; mutate_iges passes a copy.
    const std::string number = mutate_number(old, luck);
    for (entity& e : file.entities) std::ranges::replace(e.parameters, old, number);
}

// Counts, flags and pointers come first in a list, so its front is chosen more often.
std::string& any_parameter(parameter_list& list, dice& luck) {
    constexpr std::size_t front = 10;
    // In a list of 100, one of the first ten is drawn with a chance of 1/3 + 2/3 * 1/10, or 0.4.
    // The list must not be empty.
    return list[luck.below(luck.one_in(3) ? std::min(front, list.size()) : list.size())];
}

}  // namespace

std::optional<std::string> mutate_iges(std::string_view text, dice& luck) {
    std::optional<model> file = parse(text);
    if (!file) return std::nullopt;
    entity& e = luck.pick(file->entities);
    parameter_list& list = luck.one_in(32) ? file->global : e.parameters;
    std::string& parameter = any_parameter(list, luck);
    switch (luck.below(16)) {
        case 0: parameter = mutate_blindly(parameter); break;
        case 1: parameter = any_pointer(*file, luck); break;
        case 2: parameter = luck.pick(list); break;
        case 3: rearrange(list, luck); break;
        case 4: change_directory(e, *file, luck); break;
        case 5: e = luck.pick(file->entities); break;
        // list and parameter may refer into the entity that goes, so nothing may use them after
        // this.
        case 6: file->entities.pop_back(); break;
        case 7:
        case 8: change_everywhere(*file, std::string(parameter), luck); break;
        default: parameter = mutate_number(parameter, luck);
    }
    return framed(*file);
}

std::optional<std::string> cross_iges(std::string_view a, std::string_view b, dice& luck) {
    std::optional<model> file = parse(a);
    const std::optional<model> other = parse(b);
    if (!file || !other) return std::nullopt;
    // A new entity goes to the end, so the pointers already in the file still lead where they did.
    entity& place = luck.one_in(2) ? luck.pick(file->entities) : file->entities.emplace_back();
    place = luck.pick(other->entities);
    return framed(*file);
}

}  // namespace quintor::fuzz
