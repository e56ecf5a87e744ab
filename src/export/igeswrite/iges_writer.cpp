/*
 * Builds an IGES file in which parameters are appended at the end, while a directory block
 * reserved in front of them is filled in later. Items pass through append_item, which packs them
 * into lines, and iges_end_line, which numbers and outputs each line. The line counter then tells
 * an entity's directory entry where its parameters start and how many lines they take.
 * Construction comes first, then one write for each announced entity, then finish, which sends the
 * last directory lines and the section totals.
 */
#include "export/igeswrite/iges_writer.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/fatal.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor::iges_export {
namespace {

constexpr std::string_view line_end = "\r\n";
constexpr std::size_t line_size = 80 + line_end.size();
constexpr std::size_t data_width = 64;
// An item ends at column 62 at the latest, so that the ',' or ';' after it still falls within the
// 64 data columns.
constexpr std::size_t last_item_column = 62;
constexpr std::size_t max_text_length = 58;
constexpr int field_width = 8;
constexpr int sequence_width = 7;
constexpr std::int64_t max_sequence_number = 9'999'999;
constexpr int solid_line_font = 1;
constexpr std::size_t directory_block_size = 64 * 1024;

void check_sequence_number(std::int64_t number) {
    if (number > max_sequence_number) {
        fatal("Too much data: a section of an IGES file holds at most 9999999 lines.\n");
    }
}

// Columns 73 to 80 and the line end.
void end_numbered_line(std::string& line, char letter, std::int64_t number) {
    check_sequence_number(number);
    line += letter;
    append_integer(line, number, sequence_width);
    line += line_end;
}

void append_fields(std::string& line, std::initializer_list<std::int64_t> values) {
    for (const std::int64_t value : values) append_integer(line, value, field_width);
}

}  // namespace

void append_real(std::string& text, double value, int precision) {
    if (value == 0) {  // by far the most frequent number
        text += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    // The longest text is a negative number with 50 digits and a three-digit exponent. It takes 1
    // + 1 + 1 + 49 + 5 = 57 characters, so the conversion does not run out of room.
    std::array<char, data_width> digits;
    char* const end =
        std::to_chars(digits.begin(), digits.end(), value, std::chars_format::general, precision)
            .ptr;
    // An IGES real holds a decimal point, also in exponent form: 3.0, 1.0E-06.
    char* const exponent = std::find(digits.begin(), end, 'e');
    text.append(digits.data(), exponent - digits.data());
    // The search stops at the exponent: 1e+20 has no point before it and becomes 1.0E+20, while
    // 2.5e-07 has one and becomes 2.5E-07.
    if (std::find(digits.begin(), exponent, '.') == exponent) text += ".0";
    if (exponent == end) return;
    text += 'E';
    text.append(exponent + 1, end);
}

void section_writer::iges_text(std::string_view text) {
    item_ = text.substr(0, max_text_length);
    append_item();
}

void section_writer::iges_string(std::string_view text) {
    // The cut precedes the count, since the number before the H must match the characters after
    // it: INCH becomes 4HINCH.
    text = text.substr(0, max_text_length);
    append_integer(item_, std::ssize(text));
    item_ += 'H';
    // Only printable ASCII is sure to take one column for each byte.
    for (const char c : text) item_ += c >= ' ' && c <= '~' ? c : '_';
    append_item();
}

void section_writer::iges_int(std::int64_t value) {
    append_integer(item_, value);
    append_item();
}

void section_writer::iges_real(double value, int precision) {
    append_real(item_, value, precision);
    append_item();
}

void section_writer::iges_end_record() {
    line_ += ';';
    iges_end_line();
}

// Only before the first item of a record is the line empty.
void section_writer::append_item() {
    if (!line_.empty()) {
        line_ += ',';
        // The comma stays on the old line when the item moves to the next. With 57 columns filled
        // the comma makes 58: an item of 4 characters still fits, ending at 62, and one of 5
        // starts a new line.
        if (line_.size() + item_.size() > last_item_column) iges_end_line();
    }
    line_ += item_;
    item_.clear();
}

void section_writer::iges_end_line() {
    line_.resize(data_width, ' ');
    if (entity_number_ != 0) append_integer(line_, entity_number_, field_width);
    line_.resize(data_width + field_width, ' ');
    end_numbered_line(line_, letter_, ++line_count_);
    output_.write(line_);
    line_.clear();
}

iges_writer::iges_writer(output_file& output, int precision, const std::tm& now,
                         std::int64_t entity_count)
    : output_(output),
      precision_(precision),
      entities_to_go_(entity_count),
      start_(output, 'S'),
      global_(output, 'G'),
      parameters_(output, 'P') {
    // Each entity takes two directory lines, so 4,999,999 entities pass and 5,000,000 stop here,
    // before any section is written.
    check_sequence_number(2 * entity_count);
    start_.iges_text("QUINTOR TO IGES TRANSLATOR VERSION 3.0");
    start_.iges_end_record();
    write_global_section(now);

    // The room begins where the Global section ended, so this must follow write_global_section.
    // The parameters are then appended behind the zero bytes.
    directory_position_ = output_.position();
    const std::string placeholder(2 * line_size, '\0');
    for (std::int64_t i = 0; i < entity_count; ++i) output_.write(placeholder);
}

void iges_writer::write_global_section(const std::tm& now) {
    constexpr std::string_view product = "Quintor v4.0";
    constexpr int first_year = 1900;

    global_.iges_string(",");  // the parameter delimiter
    global_.iges_string(";");  // the record delimiter
    global_.iges_string(product);
    global_.iges_string(output_.name());
    global_.iges_string("QUINTOR VERSION 4.0");
    global_.iges_string("igeswrite 3.94");
    // The bits of an integer; the largest power and the digits of a single and of a double.
    for (const int limit : {32, 38, 6, 38, 15}) global_.iges_int(limit);
    global_.iges_string(product);        // of the receiver
    global_.iges_real(1.0, precision_);  // the model's scale
    global_.iges_int(1);                 // its unit, by number and by name
    global_.iges_string("INCH");
    global_.iges_int(8);                  // line weights
    global_.iges_real(0.08, precision_);  // the widest line
    global_.iges_string(format_text("%04d%02d%02d.%02d%02d%02d", first_year + now.tm_year,
                                    now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min,
                                    now.tm_sec));
    global_.iges_real(minimum_resolution, precision_);
    global_.iges_real(10000.0, precision_);  // the largest coordinate
    global_.iges_string("NO AUTHOR");
    global_.iges_string("QUINTOR");
    global_.iges_int(6);  // IGES 4.0
    global_.iges_int(0);  // no drafting standard
    global_.iges_end_record();
}

std::int64_t iges_writer::write(const entity& e, const de_attributes& attributes) {
    QUINTOR_ASSERT(entities_to_go_ > 0);
    --entities_to_go_;
    // An entry is known by the number of its first line, so the entities get 1, 3, 5 and so on.
    const std::int64_t number = directory_lines_ + 1;
    const std::int64_t lines_before = parameters_.line_count();
    const int precision = std::max(precision_, e.min_precision);

    // Must be set before the first item, because a long entity completes lines while its items are
    // still being added, and each of them carries this number.
    parameters_.set_entity_number(number);
    parameters_.iges_int(e.kind.type);
    for (const int value : e.integers) parameters_.iges_int(value);
    for (const double value : e.reals) parameters_.iges_real(value, precision);
    for (const int value : e.pointers) parameters_.iges_int(value);
    parameters_.iges_end_record();

    iges_write_de(e.kind, attributes, lines_before + 1, parameters_.line_count() - lines_before);
    return number;
}

void iges_writer::iges_write_de(const entity_kind& kind, const de_attributes& attributes,
                                std::int64_t first_line, std::int64_t line_count) {
    // No entity has a structure, view, label display, line weight or subscript.
    constexpr int none = 0;
    // Eight fields of 8 columns and the status after them make the 72 columns before the letter.
    // The buffer holds many lines at once, so nothing here pads a line that comes out short.
    append_fields(directory_, {kind.type, first_line, none, solid_line_font, attributes.level, none,
                               attributes.matrix, none});
    directory_ += attributes.blanked ? "01000000" : "00000000";
    end_numbered_line(directory_, 'D', ++directory_lines_);

    append_fields(directory_, {kind.type, none, attributes.color, line_count, kind.form});
    constexpr std::size_t reserved_and_label_width = 3 * field_width;
    // Aligns the label to the right: SURFACE gets 17 blanks before it. A label of more than 24
    // characters would make the unsigned subtraction wrap around.
    directory_.append(reserved_and_label_width - kind.label.size(), ' ') += kind.label;
    append_fields(directory_, {none});
    end_numbered_line(directory_, 'D', ++directory_lines_);

    // Tested only after both lines, so no entry is split between two blocks. At 164 bytes an
    // entry, the 400th reaches the limit.
    if (directory_.size() >= directory_block_size) flush_directory();
}

void iges_writer::flush_directory() {
    output_.write_at(directory_position_, directory_);
    directory_position_ += directory_.size();
    directory_.clear();
}

void iges_writer::finish() {
    // With an entity too few, zero bytes would remain in the reserved room.
    QUINTOR_ASSERT(entities_to_go_ == 0);
    flush_directory();
    std::string line;
    for (const auto& [letter, count] :
         {std::pair{'S', start_.line_count()}, std::pair{'G', global_.line_count()},
          std::pair{'D', directory_lines_}, std::pair{'P', parameters_.line_count()}}) {
        line += letter;
        append_integer(line, count, sequence_width);
    }
    line.resize(data_width + field_width, ' ');
    end_numbered_line(line, 'T', 1);
    output_.write(line);
}

}  // namespace quintor::iges_export
