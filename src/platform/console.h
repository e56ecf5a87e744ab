// The user's side of a program: the two output streams, the keyboard and the screen.
//
// On a terminal, keys are read raw and the screen is controlled. Anywhere else, answers and keys
// come from the standard input in order, polling consumes nothing, and the screen calls do nothing.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/streams.h"

namespace quintor {

inline constexpr char key_escape = '\x1b';
inline constexpr char key_enter = '\r';  // whichever line end was sent

class console {
public:
    // On the standard streams.
    console();
    console(file input, file output, file errors);
    console(const console&) = delete;
    console& operator=(const console&) = delete;
    ~console();

    // Each call writes out what waits in the other stream, which keeps the two in order.
    output_file& out();
    output_file& err();
    [[gnu::format(printf, 2, 3)]] void print(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] void print_error(const char* format, ...);
    void flush();

    bool input_is_terminal() const { return keyboard_.has_value(); }
    bool output_is_terminal() const { return has_screen_; }

    // Nothing at the end of the input: for "press a key", and where no answer has a meaning.
    std::optional<char> read_key();
    std::optional<std::string> read_line();

    // For questions and retries: the end of the input ends the run with status 1.
    char answer_key();
    std::string answer_line();

    // A key that was pressed on a terminal, without waiting. Cheap enough for an inner loop.
    std::optional<char> poll_key() { return keyboard_ ? poll_terminal() : std::nullopt; }

    void clear_screen();
    void move_cursor(int column, int row);  // both count from 1
    void tone(int hertz, std::chrono::milliseconds duration);
    void delay(std::chrono::milliseconds duration);

private:
    std::optional<char> poll_terminal();

    std::optional<file> keyboard_;      // the standard input when it is a terminal,
    std::optional<input_file> script_;  // and when it is not
    output_file out_;
    output_file err_;
    bool has_screen_;
    std::chrono::steady_clock::time_point next_poll_;
};

}  // namespace quintor
