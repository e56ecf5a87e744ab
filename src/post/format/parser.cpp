/*
 * Splits a format file into lines, words and numbers, and ends the run with an error box where
 * that fails. ReadFormatLine loads the next line that carries something, and NextWord then takes
 * words off its front, so each argument is read in the order in which it is written. Numbers go
 * through NumberArg, which falls back on TechRefValue for a word in angle brackets. The unread
 * text is a view into the file's own text, so the file must outlive the parser.
 */
#include "post/format/parser.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor::post {
namespace {

constexpr std::size_t max_word = 20;
constexpr std::string_view comment_start = "  ";
constexpr std::size_t rule_width = 62;
constexpr std::size_t npos = std::string_view::npos;

}  // namespace

// In keyword mode leading blanks are not skipped: a line that starts with one gives an empty word
// and stays as it is. Only one separator goes with the word, and a word longer than 20 characters
// loses its tail, which is not left for the next call.
std::string NextWord(std::string& line, WordMode mode) {
    const std::string_view separators = mode == WordMode::listing ? " ,/" : " ";
    if (mode == WordMode::listing) line.erase(0, line.find_first_not_of(separators));
    const std::size_t end = line.find_first_of(separators);
    if (end == 0) return {};
    std::string word = line.substr(0, std::min(end, max_word));
    line.erase(0, end == npos ? npos : end + 1);
    if (end != npos && word == "NONE") word.clear();
    return word;
}

// Only the reading position goes back; the machine and the line count of the sequences stay as
// they are.
void format_parser::rewind() {
    unread_ = file_.text;
    LineNumber = 0;
}

bool format_parser::ReadFormatLine() {
    while (!unread_.empty()) {
        const std::size_t end = unread_.find('\n');
        OriginalLine = unread_.substr(0, end);
        unread_.remove_prefix(end == npos ? unread_.size() : end + 1);
        ++LineNumber;
        if (OriginalLine.empty() || OriginalLine.front() == ' ') continue;
        // Two blanks in a row start the comment. written_line keeps both comment and case, so
        // whoever needs letters as written must take words from both strings in step.
        CurrentLine = to_upper(OriginalLine.substr(0, OriginalLine.find(comment_start)));
        written_line = OriginalLine;
        return true;
    }
    return false;
}

double format_parser::NumberArg(std::string& line) {
    LastWord = NextWord(line);
    if (LastWord.empty()) return 0;
    if (const auto number = parse_real(LastWord)) return *number;
    // A reference counts as its index here, so <H> gives 137 and <5> gives 5.
    return TechRefValue(LastWord).value;
}

int format_parser::whole(double number) {
    // So 2.5 gives 2 and 3.5 gives 4. The message quotes LastWord, so the number should be the one
    // that was read last.
    const auto rounded = fit<int>(std::nearbyint(number));  // halves go to the even side
    if (!rounded) FormatError(joined("The number ", LastWord, " is too large."));
    return *rounded;
}

SeqWord format_parser::TechRefValue(std::string_view word) {
    const std::size_t open = word.find('<');
    const std::size_t close = word.find('>');
    // At least one character must stand between the brackets, because name.front() below needs it.
    if (open == npos || close == npos || close < open + 2) {
        ui.trace("TechReference word = >", word, "<.");
        FormatError("The format of one of the variables is messed up.");
    }
    std::string name(word.substr(open + 1, close - open - 1));
    if (name.front() == '.') name.insert(0, "0");

    // Names are tried before numbers. <H> gives 137 with hard false, <0> gives 0 with hard true.
    if (const auto index = reference_named(name)) {
        // Merely naming a reference from PROGRAM to MAXRPM (142 to 153) marks it in AskAtRun.
        if (*index >= ref::PROGRAM && *index <= ref::MAXRPM) m.AskAtRun.set(*index);
        return {no_letter, static_cast<double>(*index), false};
    }
    if (const auto number = parse_real(name)) return {no_letter, *number, true};
    ui.trace("Trying to find value of word: >", name, "<.");
    FormatError(joined("Unrecognized tech. reference: \"", name, "\"."));
}

// Callers go on as if the failed case were gone, so this must not return. A LineNumber of 0 leaves
// the line out of the message.
void format_parser::FormatError(std::string_view message) {
    const std::string rule(rule_width, '-');
    ui.say_line("\n========================= ERROR =============================");
    ui.say_line("I cannot figure out the format for your NC machine ");
    ui.say_line("because something's wrong in the ", file_.FormatFileName, " file:");
    ui.say_line(rule, '\n', message);
    if (LineNumber != 0) {
        ui.say_line(rule, "\nHere's the line with the error on it:\n", OriginalLine);
    }
    ui.say_line(std::string(rule_width - 1, '='));
    ui.say("Alter your ", file_.FormatFileName, " file ");
    if (LineNumber != 0) ui.say("(starting at Line # ", IntText(LineNumber), ") ");
    ui.say_line("to correct this error.\n\n (Hit a key to return to your session...)");
    ui.ReadKeyUpper();
    abort_run();
}

}  // namespace quintor::post
