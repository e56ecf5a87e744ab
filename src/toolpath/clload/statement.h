// APT text, one statement at a time: its major word, its numbers and its minor words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/streams.h"
#include "toolpath/format/source_line.h"
#include "util/vec3.h"

namespace quintor {

// In the order of apt_statements, which decides between the words that share an abbreviation.
// clang-format off
enum class apt_keyword {
    COOLNT, CLEARP, CUTCOM, CYCLE, FEDRAT, GOPARK, GOHOME, HOMEPT, INSERT, LOAD, LINTOL,
    MOVE, MODE, PPRINT, PARKPT, RAPID, RETRCT, ROTATE, SAFPOS, SELECT, SPINDL, STOP,
    TOOLNO, GOTO, MULTAX, FROM, CIRCLE, MCS, LOADTL, SEQNO, UNITS, THREAD,
    unknown = 11111
};
// clang-format on

// The first major word that contains the line's first word. Nothing when the line has none.
std::optional<apt_keyword> apt_keyword_index(std::string_view line);

// The statement that the input stands at. A number that is too large for its field ends the run.
class apt_statement {
public:
    static constexpr std::size_t max_length = 509;

    explicit apt_statement(input_file& input) : input_(input), line_{input.name()} {}

    // Goes on to the next line. At the end of the input the text is empty.
    bool read_next();
    std::string_view text() const { return text_; }

    // Drops a "$$" and all behind it, which would otherwise be taken for a continuation.
    void drop_remark();

    // Puts the following lines in the place of each '$'. The number scans do so as they need to.
    void join_continuation();

    // The number at or behind the cursor, which moves on.
    std::optional<float> next_apt_number(std::size_t& cursor);
    bool number_begins_at(std::size_t cursor) const;

    // The n-th number (from 1) behind a position; 0, or nothing, when there are fewer.
    float apt_number(int n, std::size_t from = 0) { return given_number(n, from).value_or(0); }
    std::optional<float> given_number(int n, std::size_t from = 0);

    // Three numbers from the n-th on.
    vec3f apt_vector(int n);

    // Minor words are given in upper case. They are found anywhere, in upper or in lower case.
    std::optional<std::size_t> find(std::string_view word, std::size_t from = 0) const;
    bool has(std::string_view word) const { return find(word).has_value(); }

    // The n-th number behind the word; nothing when the word is not there.
    std::optional<float> apt_word_value(std::string_view word, int n = 1);

    // The whole part of a value of this statement, for a 16-bit field.
    std::int16_t whole(float value) const { return line_.whole(value); }

    // Ends the run with a message that names the line.
    [[noreturn]] void refuse(const std::string& reason) const { line_.refuse(reason); }
    const source_line& line() const { return line_; }

private:
    bool append_line();
    void continue_at(std::size_t dollar);

    input_file& input_;
    std::string text_;
    source_line line_;
};

}  // namespace quintor
