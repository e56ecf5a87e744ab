#include "platform/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "platform/console.h"
#include "platform/signals.h"

namespace quintor {
namespace {

// A signal handler can reach only what is global.
struct saved_terminal {
    volatile std::sig_atomic_t descriptor = -1;  // -1 unless a terminal is raw
    termios mode{};
};
saved_terminal saved;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

std::optional<char> read_byte(file& terminal) {
    char byte = 0;
    if (terminal.read_some({&byte, 1}).size == 0) return std::nullopt;
    return byte;
}

}  // namespace

void make_terminal_raw(const file& terminal) {
    if (saved.descriptor >= 0 || ::tcgetattr(terminal.descriptor(), &saved.mode) != 0) return;
    clean_up_before_deadly_signals();  // where run_program has not done so
    saved.descriptor = terminal.descriptor();
    termios raw = saved.mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(terminal.descriptor(), TCSANOW, &raw);
}

void restore_terminal() {
    if (saved.descriptor < 0) return;
    ::tcsetattr(saved.descriptor, TCSANOW, &saved.mode);
    saved.descriptor = -1;
}

bool in_foreground(const file& terminal) {
    const pid_t owner = ::tcgetpgrp(terminal.descriptor());
    return owner < 0 || owner == ::getpgrp();
}

bool key_waiting(const file& terminal) {
    pollfd request{terminal.descriptor(), POLLIN, 0};
    return ::poll(&request, 1, 0) > 0;
}

std::optional<char> read_terminal_key(file& terminal) {
    const std::optional<char> key = read_byte(terminal);
    if (key != key_escape || !key_waiting(terminal)) return key;

    // A sequence is Esc, '[' or 'O', any parameters, and a last byte from '@' up.
    const char introducer = read_byte(terminal).value_or(key_escape);
    if (introducer != '[' && introducer != 'O') return key;
    while (key_waiting(terminal) && read_byte(terminal).value_or('@') < '@') {
    }
    return '\0';
}

}  // namespace quintor
