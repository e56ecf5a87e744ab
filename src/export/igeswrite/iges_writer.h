// The text of an IGES file in the fixed form: five sections of 80-column lines that end in CR LF.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/streams.h"

namespace quintor::iges_export {

// Significant digits of a real. The longest real still fits on a line.
inline constexpr int default_precision = 12;
inline constexpr int max_precision = 50;

// The smallest distance that the file says it tells apart.
inline constexpr double minimum_resolution = 1e-6;

struct entity_kind {
    int type;
    int form;
    std::string_view label;
};

// The parameters of every entity written here are integers, then reals, then pointers.
struct entity {
    entity_kind kind;
    std::vector<int> integers;
    std::vector<double> reals;
    std::vector<int> pointers;
    int min_precision = 0;  // for reals that must not be rounded to the file's precision
};

// What a directory entry says beyond the kind of its entity.
struct de_attributes {
    int level = 0;
    int color = 0;
    bool blanked = false;
    std::int64_t matrix = 0;  // the entry of a transformation matrix
};

// Appends what "%.*G" prints for a finite value, and ".0" where that would read as an integer.
void append_real(std::string& text, double value, int precision);

// Fills the lines of the Start, Global or Parameter section with items, none of them split.
class section_writer {
public:
    section_writer(output_file& output, char letter) : output_(output), letter_(letter) {}

    // Texts are cut to what a line holds.
    void iges_text(std::string_view text);
    void iges_string(std::string_view text);
    void iges_int(std::int64_t value);
    void iges_real(double value, int precision);
    void iges_end_record();

    // The directory entry that the following lines point back to.
    void set_entity_number(std::int64_t number) { entity_number_ = number; }

    std::int64_t line_count() const { return line_count_; }

private:
    void append_item();
    void iges_end_line();

    output_file& output_;
    char letter_;
    std::string item_;
    std::string line_;
    std::int64_t entity_number_ = 0;
    std::int64_t line_count_ = 0;
};

// The directory stands before the parameters that it points to. Its room is therefore reserved
// first, and filled while the parameters are appended.
class iges_writer {
public:
    // Writes the Start and Global sections. Exactly `entity_count` entities must follow.
    iges_writer(output_file& output, int precision, const std::tm& now, std::int64_t entity_count);

    // Returns the number of the entity's directory entry.
    std::int64_t write(const entity& e, const de_attributes& attributes);

    std::int64_t entities_to_go() const { return entities_to_go_; }

    // Writes the Terminate line.
    void finish();

private:
    void write_global_section(const std::tm& now);
    void iges_write_de(const entity_kind& kind, const de_attributes& attributes,
                       std::int64_t first_line, std::int64_t line_count);
    void flush_directory();

    output_file& output_;
    int precision_;
    std::int64_t entities_to_go_;
    section_writer start_;
    section_writer global_;
    section_writer parameters_;
    std::string directory_;                 // lines that are not in the file yet
    std::uint64_t directory_position_ = 0;  // where they belong
    std::int64_t directory_lines_ = 0;
};

}  // namespace quintor::iges_export
