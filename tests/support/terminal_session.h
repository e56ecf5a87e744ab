// A child process on a pseudo-terminal, with the test at the keyboard.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/program.h"

namespace quintor::test {

class terminal_session {
public:
    // Runs a built program, or a main, in the current directory.
    explicit terminal_session(const arguments& command);
    explicit terminal_session(program_main main);
    terminal_session(const terminal_session&) = delete;
    terminal_session& operator=(const terminal_session&) = delete;
    ~terminal_session();

    // Reads the screen up to the next appearance of the text; false when it never comes.
    bool wait_for_text(std::string_view text);

    // Waits until the child reads keys one by one; false when it never does.
    bool wait_until_raw() const;
    bool is_raw() const;

    void type(std::string_view keys) const;
    void send_signal(int signal) const;

    // Waits for the child's end and returns its status.
    int finish();

    // All that was shown so far.
    const std::string& screen() const { return screen_; }

private:
    void start(const std::function<void()>& child);
    bool read_screen(int milliseconds);

    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    std::string screen_;
    std::size_t seen_ = 0;
};

}  // namespace quintor::test
