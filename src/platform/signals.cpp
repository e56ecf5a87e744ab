#include "platform/signals.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <csignal>
#include <utility>

#include "platform/fatal.h"
#include "platform/terminal.h"

namespace quintor {
namespace {

constexpr std::array fault_signals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
// Every other signal ends a program by default, the real-time ones too. SIGKILL and SIGSTOP cannot
// be taken. The two below SIGRTMIN are the C library's own and cannot be taken either.
constexpr std::array harmless_signals = {SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU,
                                         SIGCHLD, SIGCONT, SIGURG,  SIGWINCH};
constexpr int last_classic_signal = 31;

// A program writes a few outputs at a time: a result, a listing, a debug file.
constexpr std::size_t private_file_slots = 16;

struct private_file_slot {
    volatile std::sig_atomic_t in_use = 0;
    std::array<char, PATH_MAX> path{};
};

// A signal handler can reach only what is global.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
volatile std::sig_atomic_t interrupt_flag = 0;
std::function<void(processor_fault)> fault_handler;
std::array<struct sigaction, fault_signals.size()> previous_actions;
stack_t previous_stack;
std::array<char, 128 * 1024> fault_stack;  // the fault may be an overflow of the ordinary one
std::array<private_file_slot, private_file_slots> private_files;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

bool is_deadly(int signal) {
    if (signal > last_classic_signal && signal < SIGRTMIN) return false;
    return std::ranges::find(harmless_signals, signal) == harmless_signals.end();
}

// Every signal that ends a program: sent by a user, a timer, a limit, the system. The signals of a
// fault are among them, as kill sends them too; a fault of the program's own while they are held
// ends it at once, as the system ends a program whose fault signal is blocked.
const sigset_t& deadly_signal_set() {
    static const sigset_t set = [] {
        sigset_t made;
        sigemptyset(&made);
        for (int signal = 1; signal <= SIGRTMAX; ++signal) {
            if (is_deadly(signal)) sigaddset(&made, signal);
        }
        return made;
    }();
    return set;
}

// Only calls that are safe in a signal handler.
void remove_private_files() {
    for (private_file_slot& slot : private_files) {
        if (slot.in_use != 0) ::unlink(slot.path.data());
    }
}

void clean_up_and_end(int signal) {
    remove_private_files();
    restore_terminal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered when the handler returns, or the fault comes again
}

void note_interrupt(int /*signal*/) { interrupt_flag = 1; }

processor_fault fault_of(const siginfo_t& info) {
    if (info.si_signo != SIGFPE) return processor_fault::protection;
    const bool trap = info.si_code >= FPE_FLTDIV && info.si_code <= FPE_FLTSUB;
    return trap ? processor_fault::floating_point : processor_fault::arithmetic;
}

void handle_fault(int /*signal*/, siginfo_t* info, void* /*context*/) {
    restore_terminal();
    try {
        fault_handler(fault_of(*info));
    } catch (const program_exit&) {
        // The output could not be saved; the status says so either way.
    }
    remove_private_files();
    ::_exit(exit_failure);
}

}  // namespace

interrupt_guard::interrupt_guard() {
    interrupt_flag = 0;
    struct sigaction previous {};
    ::sigaction(SIGINT, nullptr, &previous);
    previous_ = previous.sa_handler;
    if (previous_ == SIG_IGN) return;  // a background job, or one that was told to ignore it

    struct sigaction action {};
    action.sa_handler = note_interrupt;
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
}

interrupt_guard::~interrupt_guard() {
    restore_terminal();  // the previous handler may know nothing of a raw terminal
    std::signal(SIGINT, previous_);
}

bool interrupt_guard::interrupted() const { return interrupt_flag != 0; }

fault_guard::fault_guard(std::function<void(processor_fault)> last_words) {
    fault_handler = std::move(last_words);
    stack_t stack{};
    stack.ss_sp = fault_stack.data();
    stack.ss_size = fault_stack.size();
    ::sigaltstack(&stack, &previous_stack);

    struct sigaction action {};
    action.sa_sigaction = handle_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (std::size_t i = 0; i < fault_signals.size(); ++i) {
        ::sigaction(fault_signals[i], &action, &previous_actions[i]);
    }
}

fault_guard::~fault_guard() {
    for (std::size_t i = 0; i < fault_signals.size(); ++i) {
        ::sigaction(fault_signals[i], &previous_actions[i], nullptr);
    }
    ::sigaltstack(&previous_stack, nullptr);
    fault_handler = nullptr;
}

void turn_write_signals_into_errors() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

void clean_up_before_deadly_signals() {
    const auto clean_up_before = [](int signal) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_DFL) {
            std::signal(signal, clean_up_and_end);
        }
    };
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (is_deadly(signal)) clean_up_before(signal);
    }
}

deadly_signals_held::deadly_signals_held() {
    ::sigprocmask(SIG_BLOCK, &deadly_signal_set(), &previous_);
}

deadly_signals_held::~deadly_signals_held() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

int note_private_file(std::string_view path) {
    for (std::size_t i = 0; i < private_files.size(); ++i) {
        private_file_slot& slot = private_files[i];
        if (slot.in_use != 0) continue;
        if (path.size() >= slot.path.size()) return -1;
        path.copy(slot.path.data(), path.size());
        slot.path[path.size()] = '\0';
        slot.in_use = 1;
        return static_cast<int>(i);
    }
    return -1;
}

void forget_private_file(int slot) {
    if (slot >= 0) private_files.at(slot).in_use = 0;
}

}  // namespace quintor
