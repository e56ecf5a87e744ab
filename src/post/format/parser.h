// The lines, words and numbers of a format file, and the error box: what the handlers of letter
// lines, keywords and sequence sections share.
#pragma once

#include <string>
#include <string_view>

#include "post/format/format_file.h"

namespace quintor::post {

// While machines are listed, commas and slashes separate words too.
enum class WordMode { listing, keyword };

// Takes the next word off the line. NONE, unless it ends the line, gives an empty word.
std::string NextWord(std::string& line, WordMode mode = WordMode::keyword);

inline letter first_letter(std::string_view word) { return word.empty() ? no_letter : word[0]; }

class format_parser {
public:
    format_parser(const format_file& file, dialogue& user) : ui(user), file_(file) { rewind(); }

    dialogue& ui;
    machine m;  // as far as it is read

    std::string OriginalLine;  // as it stands in the file
    std::string CurrentLine;   // what is left of it, in upper case and without its comment
    std::string written_line;  // what is left of it as written
    std::string keyword;
    std::string LastWord;  // of the last number
    int LineNumber = 0;
    int SeqLines = 0;  // of all sequences
    bool modal_letters_given = false;

    const std::string& file_name() const { return file_.FormatFileName; }
    void rewind();

    // Moves on to the next line that carries something; false at the end of the file.
    bool ReadFormatLine();

    // The next word of CurrentLine, or of written_line, as one kind of argument.
    letter next_letter() { return first_letter(NextWord(CurrentLine)); }
    letter next_written_letter() { return first_letter(NextWord(written_line)); }
    bool next_switch() { return NextWord(CurrentLine) == "Y"; }
    double NextNumber() { return NumberArg(CurrentLine); }
    int next_integer() { return whole(NextNumber()); }

    double NumberArg(std::string& line);
    int whole(double number);

    // The value between the angle brackets of a word; its address is left empty.
    SeqWord TechRefValue(std::string_view word);

    [[noreturn]] void FormatError(std::string_view message);

private:
    const format_file& file_;
    std::string_view unread_;
};

// Each takes the rest of the current line, whose first word is gone.
void ParseLetterFormat(format_parser& parser, letter address);
void parse_sequence_section(format_parser& parser, int number);
bool parse_keyword(format_parser& parser);  // false for a word that is no keyword

}  // namespace quintor::post
