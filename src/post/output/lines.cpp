/*
 * Finishes a line and writes it to the NC file. WriteLine() numbers the text, applies the
 * replacements and adds the end of block, all in one buffer. The counters live in the job, where
 * <BLOCK> words draw on them too, so numbers rise in the order they are requested.
 */
#include "post/output/lines.h"

#include <cstdlib>

namespace quintor::post {
namespace {

// With 4 digits, 9999 ends at 0 and fits, while 10000 leaves 1 and does not.
bool has_more_digits(std::int64_t number, int digits) {
    for (int digit = 0; digit < digits; ++digit) number /= 10;
    return number != 0;
}

}  // namespace

bool put_at_column(std::string& line, int column, letter printed, std::string_view number) {
    const std::size_t end = column + number.size();
    if (line.size() < end) line.resize(end, ' ');
    const bool has_letter = printed != no_letter && printed != ' ' && column > 0;
    // Checked before anything is overwritten. For column 5 and "120" the letter takes index 4 and
    // the digits 5 to 7, so all four must be blank.
    const bool was_free = line.find_first_not_of(' ', has_letter ? column - 1 : column) >= end;
    line.replace(column, number.size(), number);
    if (has_letter) line[column - 1] = static_cast<char>(printed);
    return was_free;
}

std::int64_t line_writer::next_sequence_number() {
    job_.numbering.SeqCounter = 0;
    return job_.numbering.SeqCurrent += job_.numbering.SeqIncrement;
}

void line_writer::number_line(kind what) {
    sequence_numbering& numbering = job_.numbering;
    if (numbering.SeqEvery <= 0 || ++numbering.SeqCounter < numbering.SeqEvery) return;
    const LetterFormat& format = job_.m.formats[numbering.SeqLetter];
    if (has_more_digits(next_sequence_number(), format.Before)) {
        // The number starts over when it outgrows its format: with four places, 9990 plus 10 goes
        // back to SeqStart.
        numbering.SeqCurrent = numbering.SeqStart;
    }
    const std::string number =
        words_.FormatWord(numbering.SeqLetter, static_cast<double>(numbering.SeqCurrent));

    if (!job_.m.fixed_columns()) {
        line_.insert(0, joined(format.OutChar, number, job_.m.WordSeparator));
        return;
    }
    // A text that the number would cover moves behind it.
    const std::string unnumbered = line_;
    if (put_at_column(line_, format.Column, format.OutChar, number) || what == kind::block) return;
    line_.clear();
    put_at_column(line_, format.Column, format.OutChar, number);
    line_ += unnumbered;
}

void line_writer::replace_phrases() {
    if (job_.m.replacements.empty()) return;
    job_.ui.trace("Before Replace: >", line_, '<');
    for (const auto& [from, with] : job_.m.replacements) {
        // An empty phrase would be found at the start of every line. Each phrase is replaced once
        // per line, and later phrases see the result of earlier ones.
        const std::size_t at = from.empty() ? std::string::npos : line_.find(from);
        if (at != std::string::npos) line_.replace(at, from.size(), with);
    }
    job_.ui.trace("AFTER Replace: >", line_, '<');
}

void line_writer::WriteLine(std::string_view text, kind what) {
    line_ = text;
    number_line(what);
    replace_phrases();
    EndLine();
}

void line_writer::EndLine() {
    if (!job_.ui.ShowProgress()) job_.ui.say_line(line_);
    // A text of the machine's own takes the place of the newline, so it must bring any line break
    // itself.
    line_ += job_.m.EobText.empty() ? std::string_view("\n") : job_.m.EobText;
    nc_.write(line_);
}

}  // namespace quintor::post
