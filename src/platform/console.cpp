/*
 * Joins two output streams to one input, which is either a keyboard or a script. The constructor
 * decides which: a terminal becomes keyboard_, any other open file script_, and with neither,
 * reads report the end of the input. read_key and read_line flush both streams first, so a prompt
 * is out before the wait. Reading keys makes the terminal raw and reading a line restores it, so
 * calls of both kinds can be mixed.
 */
#include "platform/console.h"

#include <cstdarg>
#include <thread>
#include <utility>

#include "platform/fatal.h"
#include "platform/terminal.h"
#include "platform/text.h"

namespace quintor {
namespace {

// Quicker than anyone can tell, and rare enough to cost a loop nothing.
constexpr std::chrono::milliseconds poll_interval{20};

std::optional<char> with_enter(std::optional<char> key) { return key == '\n' ? key_enter : key; }

std::optional<char> read_scripted_key(input_file& script) {
    const std::string_view next = script.peek(1);
    // Ctrl-Z is looked at but not taken, so the next key read ends at it too.
    if (next.empty() || next.front() == ctrl_z) return std::nullopt;
    const char key = script.take(1).front();
    // Both characters are one key. A "\n" left behind would answer the next question.
    if (key == '\r' && script.peek(1) == "\n") script.take(1);
    return key;
}

// Byte by byte, so that keys typed ahead stay with the terminal.
std::optional<std::string> read_typed_line(file& terminal) {
    std::string line;
    for (char c = 0; terminal.read_some({&c, 1}).size == 1; line += c) {
        if (c == '\n') return line;
    }
    // Text that ends without a line end is still an answer. An empty line has returned "" above,
    // so it differs from the end of the input.
    if (line.empty()) return std::nullopt;
    return line;
}

template <class Answer>
Answer required(std::optional<Answer> answer) {
    if (!answer) fatal("\nThe input ended before the question was answered.\n");
    return std::move(*answer);
}

}  // namespace

console::console()
    : console(file::standard_stream(file::standard::input),
              file::standard_stream(file::standard::output),
              file::standard_stream(file::standard::error)) {}

// has_screen_ asks out_, not the parameter, which has been moved from by then. This relies on out_
// being declared first.
console::console(file input, file output, file errors)
    : out_(std::move(output)), err_(std::move(errors)), has_screen_(out_.target().is_terminal()) {
    if (input.is_terminal()) {
        keyboard_.emplace(std::move(input));
    } else if (input.is_open()) {
        script_.emplace(std::move(input));
    }
}

// The last key read or poll may have left the terminal raw, which would outlast the program.
console::~console() { restore_terminal(); }

output_file& console::out() {
    err_.flush();
    return out_;
}

output_file& console::err() {
    out_.flush();
    return err_;
}

void console::print(const char* format, ...) {
    output_file& stream = out();
    va_list values;
    va_start(values, format);
    stream.print_values(format, values);
    va_end(values);
}

void console::print_error(const char* format, ...) {
    output_file& stream = err();
    va_list values;
    va_start(values, format);
    stream.print_values(format, values);
    va_end(values);
}

void console::flush() {
    out_.flush();
    err_.flush();
}

std::optional<char> console::read_key() {
    flush();
    if (!keyboard_) return script_ ? with_enter(read_scripted_key(*script_)) : std::nullopt;
    make_terminal_raw(*keyboard_);
    return with_enter(read_terminal_key(*keyboard_));
}

std::optional<std::string> console::read_line() {
    flush();
    if (keyboard_) {
        restore_terminal();
        return read_typed_line(*keyboard_);
    }
    const auto line = script_ ? script_->read_line() : std::nullopt;
    if (!line) return std::nullopt;
    return std::string(*line);
}

char console::answer_key() { return required(read_key()); }

std::string console::answer_line() { return required(read_line()); }

// Needs keyboard_, which poll_key checks. After a miss, calls within the next 20 ms cost only a
// look at the clock. A key leaves next_poll_ as it is, so keys typed ahead follow without a pause.
std::optional<char> console::poll_terminal() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_poll_) return std::nullopt;
    // On POSIX systems, a background job that changes the terminal's modes is normally stopped.
    if (in_foreground(*keyboard_)) {
        make_terminal_raw(*keyboard_);
        if (key_waiting(*keyboard_)) return with_enter(read_terminal_key(*keyboard_));
    }
    next_poll_ = now + poll_interval;
    return std::nullopt;
}

void console::clear_screen() {
    if (has_screen_) out().write("\x1b[2J\x1b[H");
}

void console::move_cursor(int column, int row) {
    // The sequence takes the row first: column 5, row 2 is sent as "2;5".
    if (has_screen_) print("\x1b[%d;%dH", row, column);
}

// A terminal has one bell, of its own pitch.
void console::tone(int /*hertz*/, std::chrono::milliseconds duration) {
    if (has_screen_) out().write("\a");
    delay(duration);
}

// Without a screen nobody watches the pause, so redirected runs go on at once, also from tone.
void console::delay(std::chrono::milliseconds duration) {
    if (has_screen_) std::this_thread::sleep_for(duration);
}

}  // namespace quintor
