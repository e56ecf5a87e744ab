/*
 * Filters debug messages by level and sends them to a file or the console.
 */
#include "iges/settings/debug.h"

#include <cstdarg>

#include "platform/text.h"

namespace quintor::iges {

void debug_stream::dbg_print(int level, const char* format, ...) {
    if (level_ < level || (!file_ && con_ == nullptr)) return;
    std::string text;
    va_list values;
    va_start(values, format);
    append_formatted(text, format, values);
    va_end(values);
    (file_ ? *file_ : to_errors_ ? con_->err() : con_->out()).write(text);
}

// Afterwards a file stream drops its messages, since con_ is null; a console stream prints on.
void debug_stream::close() {
    if (file_) file_->close();
    file_.reset();
}

}  // namespace quintor::iges
