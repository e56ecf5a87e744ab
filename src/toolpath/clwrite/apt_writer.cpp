#include "toolpath/clwrite/apt_writer.h"

#include "platform/fatal.h"
#include "platform/numbers.h"

namespace quintor {

void apt_writer::append(int number) { append_integer(statement_, number); }

void apt_writer::append(decimals real) {
    if (!std::isfinite(real.value)) {
        fatal("Error writing %s: a number is out of range\n", output_.name().c_str());
    }
    append_fixed(statement_, real.value, real.count);
}

void apt_writer::refuse(const std::string& reason) const {
    fatal("Error writing %s: %s\n", output_.name().c_str(), reason.c_str());
}

}  // namespace quintor
