/*
 * Reads APT text line by line, finds its major word in a table, and scans it for numbers and minor
 * words. One text buffer holds the statement, and a '$' in it is replaced by the next input line,
 * either for the whole statement at once or when a number scan reaches it. Word searches never
 * read on, so words on later lines are found only after a join or a scan has brought them in.
 */
#include "toolpath/clload/statement.h"

#include <algorithm>
#include <array>

#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor {
namespace {

constexpr std::size_t npos = std::string_view::npos;
// Longer words are cut to this length before the search, so SPINDLE is looked up as SPINDL.
constexpr std::size_t max_word_length = 6;
constexpr char continuation_mark = '$';

// The position in this table is cast to apt_keyword, so both lists must change together.
constexpr std::array<std::string_view, 32> apt_statements = {
    "COOLNT", "CLEARP", "CUTCOM", "CYCLE",  "FEDRAT", "GOPARK", "GOHOME", "HOMEPT",
    "INSERT", "LOAD",   "LINTOL", "MOVE",   "MODE",   "PPRINT", "PARKPT", "RAPID",
    "RETRCT", "ROTATE", "SAFPOS", "SELECT", "SPINDL", "STOP",   "TOOLNO", "GOTO",
    "MULTAX", "FROM",   "CIRCLE", "MCS",    "LOADTL", "SEQNO",  "UNITS",  "THREAD"};

// Whether a word stands between the statement word and the '/' behind it.
bool another_word_follows(std::string_view line, std::size_t word_end) {
    if (word_end == npos || line[word_end] != ' ') return false;
    const std::size_t slash = line.find('/', word_end);
    return slash != npos && !trim(line.substr(word_end, slash - word_end)).empty();
}

}  // namespace

std::optional<apt_keyword> apt_keyword_index(std::string_view line) {
    if (line.starts_with("GOTO/")) return apt_keyword::GOTO;  // nearly every line: spare the search

    const std::size_t end = line.find_first_of("/ ");
    const std::string word = to_upper(line.substr(0, std::min(end, max_word_length)));
    // An empty word is contained in every entry and would match the first one.
    if (word.empty()) return std::nullopt;
    const bool two_words = another_word_follows(line, end);
    // The earliest entry that contains the word wins: LOAD gives LOAD, not LOADTL, and TOOL gives
    // TOOLNO.
    for (std::size_t i = 0; i < apt_statements.size(); ++i) {
        if (apt_statements[i].find(word) == npos) continue;
        // A part of a word stands for the word, unless it begins a statement of two words, such
        // as TOOL PATH/, that the table does not hold. A whole word keeps its text: PPRINT SEE A/B.
        if (two_words && apt_statements[i] != word) return apt_keyword::unknown;
        return static_cast<apt_keyword>(i);
    }
    return apt_keyword::unknown;
}

bool apt_statement::read_next() {
    text_.clear();
    return append_line();
}

void apt_statement::drop_remark() {
    const std::size_t dollar = text_.find(continuation_mark);
    // Only the first '$' is examined; a single one ahead of a "$$" leaves the text whole.
    if (dollar != npos && text().substr(dollar).starts_with("$$")) text_.resize(dollar);
}

void apt_statement::join_continuation() {
    // The position stays put after a splice, so a '$' in the new text is joined too. At the end of
    // the input the cut alone removes the mark, which ends the loop.
    for (std::size_t at = 0; (at = text_.find(continuation_mark, at)) != npos;) continue_at(at);
}

std::optional<float> apt_statement::next_apt_number(std::size_t& cursor) {
    while (cursor < text_.size()) {
        if (text_[cursor] == continuation_mark) {
            continue_at(cursor);
        } else if (number_begins_at(cursor)) {
            std::string_view rest = text().substr(cursor);
            const auto number = static_cast<float>(line_.take_real(rest));
            // What the number reader left over tells where the number ended.
            cursor = text_.size() - rest.size();
            return number;
        } else {
            ++cursor;
        }
    }
    return std::nullopt;
}

bool apt_statement::number_begins_at(std::size_t cursor) const {
    return cursor < text_.size() && begins_with_number(text().substr(cursor));
}

std::optional<float> apt_statement::given_number(int n, std::size_t from) {
    for (; n > 1; --n) next_apt_number(from);
    return next_apt_number(from);
}

vec3f apt_statement::apt_vector(int n) {
    std::size_t cursor = 0;
    for (; n > 1; --n) next_apt_number(cursor);
    const auto next = [&] { return next_apt_number(cursor).value_or(0); };
    // Braces fix the evaluation from left to right, so the numbers land in x, y, z order; a
    // parenthesized call would not promise that.
    return {next(), next(), next()};
}

std::optional<std::size_t> apt_statement::find(std::string_view word, std::size_t from) const {
    std::size_t at = text_.find(word, from);
    // Upper case is tried over the whole text first, then all lower case; a word in mixed case is
    // not found.
    if (at == npos) {
        std::string lower(word);
        for (char& c : lower) c = is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
        at = text_.find(lower, from);
    }
    if (at == npos) return std::nullopt;
    return at;
}

std::optional<float> apt_statement::apt_word_value(std::string_view word, int n) {
    const auto at = find(word);
    if (!at) return std::nullopt;
    // The scan starts at the word itself, so a digit within the word would count as its first
    // number.
    return apt_number(n, *at);
}

bool apt_statement::append_line() {
    const auto line = input_.read_line();
    if (!line) return false;
    ++line_.number;
    // The limit covers the joined statement, not each line, and the excess is dropped. As the text
    // never outgrows it, the subtraction cannot wrap.
    text_ += up_to_nul(line->substr(0, std::min(line->find('\r'), max_length - text_.size())));
    return true;
}

void apt_statement::continue_at(std::size_t dollar) {
    text_.resize(dollar);
    append_line();
    drop_remark();
}

}  // namespace quintor
