/*
 * Puts prompts on the console, waits for a key or a line, and hands the answer back or ends the
 * run. The questions draw on fixed screen rows and blank them again, so that the next one finds
 * them empty. In the tap prompts the key A only sets AbortRequest; the calling code has to look at
 * the flag and end the run.
 */
#include "post/console/dialogue.h"

#include <chrono>

#include "platform/fatal.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor::post {
namespace {

constexpr int beep_hertz = 200;
constexpr std::chrono::milliseconds beep_length{300};

constexpr int question_row = 11;
// The leading line break leaves row 11 empty, so a question takes rows 11 to 13.
constexpr int question_rows = 3;
constexpr int warning_row = 20;
constexpr int warning_prompt_row = 22;
constexpr std::size_t warning_prompt_width = 45;
constexpr std::size_t cleared_width = 76;
constexpr std::size_t error_box_width = 77;

}  // namespace

void abort_run() { exit_program(exit_failure); }

void dialogue::notice(std::string_view message) { con.err().write(joined(message, '\n')); }

void dialogue::Beep() { con.tone(beep_hertz, beep_length); }

void dialogue::ClearLines(int count) {
    for (int line = 0; line < count; ++line) say_line(std::string(cleared_width, ' '));
}

char dialogue::ReadKeyUpper() { return to_upper(con.read_key().value_or('\0')); }

void dialogue::TapAnyKey(std::string_view text) {
    say(text.empty() ? "Tap any key to continue... " : text);
    if (ReadKeyUpper() == 'A') SetAbort();
}

// The key asks for a retry, so the end of the input cannot stand for it.
void dialogue::TapAnyKeyAbort(std::string_view text) {
    // Once an abort is requested the hint is left out, since IoCheck then ends the run whatever
    // key follows.
    say(text, AbortRequest ? "" : " (A to abort)...");
    if (to_upper(con.answer_key()) == 'A') SetAbort();
    say_line();
}

bool dialogue::WarningBox(std::string_view message) {
    con.move_cursor(1, warning_row);
    say_line("                 ------------------ WARNING: --------------------");
    say_line(message);
    say_line("Press any key to continue, ESC to abort.");
    Beep();
    const std::optional<char> key = con.read_key();
    // An empty key, from the end of the input, is not Esc, so the run goes on and the result is
    // false.
    if (key == key_escape) abort_run();
    // With a message of one row the box fills rows 20 to 22, so only the prompt is blanked and the
    // warning stays readable.
    con.move_cursor(1, warning_prompt_row);
    say_line(std::string(warning_prompt_width, ' '));
    return key.has_value();
}

void dialogue::ErrorBox(std::string_view message) {
    say_line("--------------------------------- ERROR: ------------------------------------");
    say_line(message);
    say_line("Therefore I cannot process your NC program.");
    say_line("Go back and alter your work to correct this.");
    say_line(std::string(error_box_width, '-'));
    say_line(" (Hit a key...)");
    Beep();
    con.read_key();
    Beep();
    abort_run();
}

double dialogue::NumberQuestion(std::string_view prompt, std::string_view default_answer) {
    while (true) {
        con.move_cursor(1, question_row);
        say("\nENTER a single SPACE to abort, or\n", prompt, ' ');
        if (!default_answer.empty()) say('(', default_answer, ") ");
        const std::string answer = con.answer_line();
        if (answer == " ") abort_run();
        const auto number = parse_real(answer.empty() ? default_answer : answer);
        if (!number) Beep();
        // Blanked before either outcome, so that after a refused answer the question is drawn on
        // empty rows.
        erase_question();
        if (number) return *number;
    }
}

bool dialogue::YesNoQuestion(std::string_view prompt, char default_answer) {
    con.move_cursor(1, question_row);
    say_line("\nTap SPACE to abort, or\n", prompt, " (", default_answer, ") ");
    const char key = con.answer_key();
    if (key == ' ') abort_run();
    erase_question();
    // Only Y counts as yes: with the default 'Y', Enter gives true, while 'n' and 'x' both give
    // false.
    return to_upper(key == key_enter ? default_answer : key) == 'Y';
}

void dialogue::erase_question() {
    con.move_cursor(1, question_row);
    ClearLines(question_rows);
}

}  // namespace quintor::post
