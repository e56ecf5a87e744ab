// The keyboard of a terminal in raw mode: keys arrive one by one and are not echoed. Ctrl-C keeps
// its meaning. For the use of console and signals only.
#pragma once

#include <optional>

#include "platform/file.h"

namespace quintor {

// Does nothing while the terminal is raw already.
void make_terminal_raw(const file& terminal);

// Does nothing unless the terminal is raw. Safe in a signal handler.
void restore_terminal();

// A job in the background must not touch the terminal: the system would stop it.
bool in_foreground(const file& terminal);

bool key_waiting(const file& terminal);

// Waits for a key; nothing when the terminal is gone. A key that sends an escape sequence, such as
// an arrow, gives '\0', so that it is not taken for Esc.
std::optional<char> read_terminal_key(file& terminal);

}  // namespace quintor
