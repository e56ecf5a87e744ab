/*
 * Turns integers, reals and points into the text of APT statements, and ends the program with the
 * output's name in the message when a number or a request cannot be written.
 */
#include "toolpath/clwrite/apt_writer.h"

#include "platform/fatal.h"
#include "platform/numbers.h"

namespace quintor {

// Rounds by going through the text, so 1.000004 and 1.000001 both come back as 1 and compare
// equal.
vec3 as_written(const vec3f& point) {
    vec3 read;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        std::string text;
        append_fixed(text, vec3f_to_vec3(point)[axis], length_decimals);
        read[axis] = parse_real(text).value_or(0);
    }
    return read;
}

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
