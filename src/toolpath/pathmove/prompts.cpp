/*
 * Prints questions and reads the answers key by key, from a terminal or a script. The prompt_value
 * overloads share read_answer, which drops keys that cannot belong to the type of answer, and then
 * convert what is left or fall back on the preset. prompt_values asks for one coordinate after
 * another through the overload for reals.
 */
#include "toolpath/pathmove/prompts.h"

#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor {
namespace {

constexpr char key_backspace = '\b';
constexpr char key_delete = '\x7f';  // what most terminals send for it

// Judges each key by itself, not its place in the answer. Exponents are not known: the 'e' of
// "1e3" is dropped, which leaves 13.
bool accepts(answer_type type, char key) {
    if (type == answer_type::letter) return is_letter(key);
    return is_digit(key) || key == '-' || key == '+' || (key == '.' && type == answer_type::real);
}

}  // namespace

void abort_transformation(console& con, int status) {
    con.print("\nTranformation aborted.\n");
    exit_program(status);
}

double prompter::prompt_value(const std::string& caption, double preset) {
    con.print("%s ( %f ) --> ", caption.c_str(), preset);
    const std::string answer = read_answer(answer_type::real);
    return answer.empty() ? preset : leading_real(answer);
}

int prompter::prompt_value(const std::string& caption, int preset) {
    con.print("%s ( %d ) --> ", caption.c_str(), preset);
    const std::string answer = read_answer(answer_type::integer);
    return answer.empty() ? preset : leading_integer(answer);
}

char prompter::prompt_value(const std::string& caption, char preset) {
    con.print("%s ( %c ) --> ", caption.c_str(), preset);
    const std::string answer = read_answer(answer_type::letter);
    return answer.empty() ? preset : answer.front();
}

// `preset` is a copy that the answers overwrite, so coordinates from `count` on come back as they
// were passed in.
vec3 prompter::prompt_values(const char* caption, vec3 preset, std::size_t count,
                             const char* indent) {
    con.out().write(caption);
    for (std::size_t axis = 0; axis < count; ++axis) {
        preset[axis] = prompt_value(format_text("%s%c value ", indent, "XYZ"[axis]), preset[axis]);
    }
    return preset;
}

std::string prompter::read_answer(answer_type type) {
    const bool typed = con.input_is_terminal();
    const auto echo = [&](std::string_view text) {
        if (typed) con.out().write(text);
    };

    // The last line of a script needs no line end; on a terminal, a zero is a cursor key.
    std::string answer;
    // The end of the input counts as Enter.
    for (char key = con.answer_key(); key != key_enter && (key != '\0' || typed);
         key = con.read_key().value_or(key_enter)) {
        // Comes before accepts(), which would take 'q' as a letter.
        if (to_upper(key) == 'Q') abort_transformation(con, quit_status);
        if (accepts(type, key)) {
            answer += key;
            echo({&key, 1});
        } else if ((key == key_backspace || (typed && key == key_delete)) && !answer.empty()) {
            answer.pop_back();
            // Steps back and blanks the character; the next write steps back again.
            echo("\b ");
            con.out().write("\b");
        }
    }
    echo("\n");
    return answer;
}

}  // namespace quintor
