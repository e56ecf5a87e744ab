// What a program does about Ctrl-C and about faults of the processor. Each guard holds while it
// lives, and one of a kind lives at a time.
#pragma once

#include <csignal>
#include <functional>
#include <string_view>

namespace quintor {

// Ctrl-C no longer ends the program but is noted, so that the program can stop at a point of its
// own choosing, or never ask and so ignore it. A Ctrl-C that the program was started ignoring
// stays ignored, and is never noted.
class interrupt_guard {
public:
    interrupt_guard();
    interrupt_guard(const interrupt_guard&) = delete;
    interrupt_guard& operator=(const interrupt_guard&) = delete;
    ~interrupt_guard();

    bool interrupted() const;

private:
    void (*previous_)(int);
};

enum class processor_fault {
    protection,      // a bad memory access or instruction
    floating_point,  // a trap of the floating-point unit
    arithmetic       // any other arithmetic signal
};

// After a fault, runs `last_words` and ends the program with status 1. Nothing unwinds:
// `last_words` itself saves what can be saved, and flushes the console.
class fault_guard {
public:
    explicit fault_guard(std::function<void(processor_fault)> last_words);
    fault_guard(const fault_guard&) = delete;
    fault_guard& operator=(const fault_guard&) = delete;
    ~fault_guard();
};

// Makes a file-size limit or a closed pipe fail the write, where it would kill the program.
void turn_write_signals_into_errors();

// Makes every signal that would end the program first remove the private files of the outputs
// being written, and restore the terminal. A signal that is ignored or handled already stays so.
// Calling it again changes nothing.
void clean_up_before_deadly_signals();

// Holds back the signals that end a program (Ctrl-C, a kill, a hangup, a fault's signal sent by
// kill) while it lives, so that a private file and its place in the table change together. It
// guards a few calls of the system, which never fault.
class deadly_signals_held {
public:
    deadly_signals_held();
    deadly_signals_held(const deadly_signals_held&) = delete;
    deadly_signals_held& operator=(const deadly_signals_held&) = delete;
    ~deadly_signals_held();

private:
    sigset_t previous_{};
};

// The table of private files, which a signal handler can read. To be changed only while the
// deadly signals are held. Gives -1 when the table is full or the path too long: that file is then
// left behind by a signal, and by nothing else.
int note_private_file(std::string_view path);
void forget_private_file(int slot);

}  // namespace quintor
