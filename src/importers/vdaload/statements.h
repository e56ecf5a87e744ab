// The text of a VDA-FS file: statements "name = KEYWORD / number, number ..." in the first 72
// columns of any number of lines.
#pragma once

#include "importers/common/lines.h"

namespace quintor {

// The views last until the next line is read.
struct vda_statement {
    std::string_view name;  // empty on a line without '='
    std::string_view text;  // from the keyword on
};

vda_statement split_statement(std::string_view line);

class vda_scanner {
public:
    explicit vda_scanner(input_file& input) : lines_(input) {}

    // The statement columns of the next line that is neither a comment nor empty.
    std::optional<std::string_view> vda_read_line();
    void put_back() { lines_.put_back(); }

    bool has_line_end() const { return lines_.has_line_end(); }
    bool has_ended() const { return ended_; }

    // Counts the empty lines too, but no comments.
    long line_number() const { return lines_.number() - comments_; }

    // Starts on the parameters, which begin with '/' in `rest` of the current line or below it.
    bool begin_parameters(std::string_view rest);

    // The next parameter. These never read into the next statement.
    std::optional<std::size_t> vda_read_int();  // at least 1
    std::optional<double> vda_read_real();
    std::optional<vec3> vda_read_point();

    // Leaves the next line that holds a '=' to be read.
    void vda_skip_statement();

    // The same for a statement that is discarded. False when the input ends inside it: where a
    // parameter was due, within a number, or behind a ',' or '/'.
    bool discard_statement();

private:
    bool continue_statement();
    bool find_number();

    line_reader lines_;
    std::string_view rest_;
    long comments_ = 0;
    bool announces_more_ = false;  // the last line with any text ends in ',' or '/'
    bool ended_ = false;
};

}  // namespace quintor
