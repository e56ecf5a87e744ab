// IGES files of many trimmed faces, made by repeating the entities of one solid.

#include <limits>

#include "bench/inputs.h"
#include "platform/fatal.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor::bench {
namespace {

// An IGES record has 80 columns: 72 of data, the letter of the section, and a sequence number of
// seven digits. In the parameter section the data splits again, into 64 columns of text and 8 for
// the number of the directory entry.
constexpr std::size_t data_columns = 72;
constexpr std::size_t parameter_columns = 64;
constexpr std::size_t field_columns = 8;
constexpr int trimmed_surface = 144;

// Of the first record of a directory entry, and of the second.
enum de_field { type_field = 0, parameters_field = 1, matrix_field = 6, line_count_field = 3 };

// The parameters that are pointers, in the entity types that the solids use.
struct pointer_run {
    int type;
    // Counted from 0, which is the type number that opens the parameters.
    int first;
    // Inclusive. The default lets the run go on to the last parameter, for lists of any length.
    int last = std::numeric_limits<int>::max();
};
// Type 144 needs two runs, since its parameters 2 and 3 are counts and must not be shifted.
constexpr pointer_run pointer_runs[] = {{102, 2},    {108, 5, 5}, {120, 1, 2}, {142, 2, 4},
                                        {144, 1, 1}, {144, 4},    {402, 2}};

struct entity {
    std::string first_record;
    std::string second_record;
    // The text of all its parameter records, joined without their padding.
    std::string parameters;
};

struct solid {
    std::vector<std::string> global;
    std::vector<entity> entities;
};

int field(std::string_view record, de_field which) {
    return leading_integer(record.substr(which * field_columns, field_columns));
}

// The number is set to the right of its eight columns. A longer one would push the later fields
// out of place.
void set_field(std::string& record, de_field which, int value) {
    record.replace(which * field_columns, field_columns, format_text("%8d", value));
}

// Relies on the order of the sections: a parameter record finds its entity by index, so the
// directory must have been read by then. Start and terminate records are skipped, as
// repeat_solid() writes its own.
solid read_solid(const std::string& name) {
    opened<input_file> input = input_file::open(SOURCE_DIR "/bench/" + name);
    if (!input) fatal("Cannot open %s\n", input.name.c_str());
    solid s;
    while (const auto line = input->read_line()) {
        const std::string data(line->substr(0, data_columns));
        const char section = line->at(data_columns);
        if (section == 'G') {
            // An entity has two directory records, and the first has the odd number.
            s.global.push_back(data);
        } else if (section == 'D' && leading_integer(line->substr(data_columns + 1)) % 2 == 1) {
            s.entities.push_back({data});
        } else if (section == 'D') {
            s.entities.back().second_record = data;
        } else if (section == 'P') {
            // The last eight columns hold the number of the entity's first directory record, so
            // halving gives the index: 1 becomes 0, 3 becomes 1, 5 becomes 2.
            s.entities.at(leading_integer(data.substr(parameter_columns)) / 2).parameters +=
                trim(line->substr(0, parameter_columns));
        }
    }
    return s;
}

// Zero means that there is no pointer, and has to stay zero in every copy.
int shifted(int pointer, int shift) { return pointer == 0 ? 0 : pointer + shift; }

// Lays the parameters out anew, as shifted pointers may have more digits and need other line
// breaks. With a shift of 40, "120,1,3,0.,6.28;" becomes "120,41,43,0.,6.28;".
std::vector<std::string> parameter_lines(const entity& e, int shift) {
    const int type = field(e.first_record, type_field);
    std::vector<std::string> lines(1);
    std::string_view rest = e.parameters;
    // take_word leaves the separator at the front of the rest, so after the last word only the
    // semicolon remains.
    for (int index = 0; rest != ";"; ++index) {
        std::string word(take_word(rest, ",;"));
        for (const pointer_run& run : pointer_runs) {
            if (run.type != type || index < run.first || index > run.last) continue;
            word = std::to_string(shifted(leading_integer(word), shift));
        }
        // The separator needs a column too. After 40 characters a word of 23 still fits, and one
        // of 24 starts a new line. Words are never split.
        if (lines.back().size() + word.size() >= parameter_columns) lines.emplace_back();
        lines.back() += word + rest.at(0);
    }
    return lines;
}

void write_section(output_file& out, char letter, const std::vector<std::string>& records) {
    int number = 0;
    for (const std::string& data : records)
        out.print("%-72s%c%7d\n", data.c_str(), letter, ++number);
}

// Whole copies, until there are that many faces.
void repeat_solid(output_file& out, const solid& s, int faces) {
    std::vector<std::string> directory;
    std::vector<std::string> parameters;
    while (faces > 0) {
        // The directory records written so far, two for each entity. A solid of 20 entities has
        // its second copy shifted by 40.
        const int shift = static_cast<int>(directory.size());
        for (entity e : s.entities) {
            const std::vector<std::string> lines = parameter_lines(e, shift);
            // The number of the first parameter line of this entity, so it is set before its lines
            // are appended.
            set_field(e.first_record, parameters_field, static_cast<int>(parameters.size()) + 1);
            set_field(e.first_record, matrix_field,
                      shifted(field(e.first_record, matrix_field), shift));
            set_field(e.second_record, line_count_field, static_cast<int>(lines.size()));
            for (const std::string& line : lines) {
                // The size plus one is the number that the entity's first directory record is
                // about to get, so the records may be inserted only after this loop.
                parameters.push_back(format_text("%-64s%8zu", line.c_str(), directory.size() + 1));
            }
            directory.insert(directory.end(), {e.first_record, e.second_record});
            // Only these entities bring the count down, so the solid must have at least one. The
            // count should be a multiple of the faces in a copy: 1080 is 40 blocks of 27, and 240
            // is 40 tees of 6.
            if (field(e.first_record, type_field) == trimmed_surface) --faces;
        }
    }
    write_section(out, 'S', {"Benchmark"});
    write_section(out, 'G', s.global);
    write_section(out, 'D', directory);
    write_section(out, 'P', parameters);
    // The terminate record gives the number of records in each section, so it comes last.
    write_section(out, 'T',
                  {format_text("S%7dG%7zuD%7zuP%7zu", 1, s.global.size(), directory.size(),
                               parameters.size())});
}

}  // namespace

void write_analytic_faces(output_file& out, int count) {
    repeat_solid(out, read_solid("block.igs"), count);
}

void write_nurb_faces(output_file& out, int count) {
    repeat_solid(out, read_solid("nurb-tee.igs"), count);
}

}  // namespace quintor::bench
