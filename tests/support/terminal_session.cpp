/*
 * Runs a child on the slave side of a pseudo-terminal while the test reads and types on the master
 * side. All output comes in through read_screen and gathers in screen_. seen_ marks the end of the
 * last text found, so waits must follow the order in which the texts appear.
 */
#include "support/terminal_session.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <array>
#include <csignal>
#include <utility>

#include "support/sandbox.h"

namespace quintor::test {
namespace {

// A main run directly gets an alarm of 2 * 30000 / 1000 = 60 seconds; for a built program
// exec_program replaces it with its own.
constexpr int patience_ms = 30000;
constexpr int glance_ms = 5;

}  // namespace

terminal_session::terminal_session(const arguments& command) {
    start([&] { exec_program(command); });
}

terminal_session::terminal_session(program_main main) {
    start([&] { ::_exit(run_program(0, nullptr, main)); });
}

terminal_session::~terminal_session() {
    if (child_ > 0) {
        send_signal(SIGKILL);
        wait_for(child_);
    }
    ::close(master_);
    ::close(slave_);
}

// The slave stays open here too, so that the terminal's mode can be seen after the child's end.
void terminal_session::start(const std::function<void()>& child) {
    QUINTOR_ASSERT(::openpty(&master_, &slave_, nullptr, nullptr, nullptr) == 0);
    child_ = ::fork();
    // Only the child goes on from here, and its function must not return, or a second copy of the
    // test would run on.
    if (child_ != 0) return;
    ::close(master_);
    ::login_tty(slave_);
    std::signal(SIGINT, SIG_DFL);  // a shell's background job inherits it ignored
    ::alarm(2 * patience_ms / 1000);
    child();
}

bool terminal_session::read_screen(int milliseconds) {
    pollfd waiting{master_, POLLIN, 0};
    if (::poll(&waiting, 1, milliseconds) <= 0) return false;
    std::array<char, 4096> block;
    const ssize_t size = ::read(master_, block.data(), block.size());
    if (size > 0) screen_.append(block.data(), size);
    return size > 0;
}

bool terminal_session::wait_for_text(std::string_view text) {
    std::size_t at = 0;
    while ((at = screen_.find(text, seen_)) == std::string::npos) {
        // The patience starts anew with each piece of output, so it is silence that ends the wait.
        if (!read_screen(patience_ms)) return false;
    }
    seen_ = at + text.size();
    return true;
}

bool terminal_session::wait_until_raw() const {
    for (int waited = 0; waited < patience_ms && !is_raw(); waited += glance_ms) {
        ::poll(nullptr, 0, glance_ms);
    }
    return is_raw();
}

bool terminal_session::is_raw() const {
    termios mode{};
    ::tcgetattr(slave_, &mode);
    return (mode.c_lflag & (ICANON | ECHO)) != (ICANON | ECHO);
}

void terminal_session::type(std::string_view keys) const {
    QUINTOR_ASSERT(std::cmp_equal(::write(master_, keys.data(), keys.size()), keys.size()));
}

void terminal_session::send_signal(int signal) const { ::kill(child_, signal); }

int terminal_session::finish() {
    siginfo_t ended{};
    // With the slave held open here, the child's end does not show on the master, so waitid has to
    // tell. WNOWAIT leaves the status for wait_for, and reading meanwhile keeps the child from
    // blocking on a full terminal.
    while (::waitid(P_PID, child_, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == 0) {
        read_screen(glance_ms);
    }
    while (read_screen(glance_ms)) {
    }
    return wait_for(std::exchange(child_, -1));
}

}  // namespace quintor::test
