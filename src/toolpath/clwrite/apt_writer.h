// APT statements from their pieces. A statement is complete before a byte of it is written.
#pragma once

#include <string>
#include <string_view>

#include "platform/streams.h"
#include "util/vec3.h"

namespace quintor {

// A real with its number of decimals. A bare float or vec3f is a length, and has five.
struct decimals {
    double value;
    int count;
};

inline constexpr int length_decimals = 5;

// A point as a statement gives it and a reader takes it back, to the decimals of a length.
vec3 as_written(const vec3f& point);

class apt_writer {
public:
    explicit apt_writer(output_file& output) : output_(output) {}

    // add() begins or extends a statement, and line() ends it. A number that is not finite ends
    // the program.
    void add(const auto&... pieces) { (append(pieces), ...); }
    void line(const auto&... pieces) {
        add(pieces..., "\n");
        output_.write(statement_);
        statement_.clear();
    }

    // Ends the program, for what APT cannot say.
    [[noreturn]] void refuse(const std::string& reason) const;

private:
    void append(std::string_view text) { statement_ += text; }
    void append(int number);
    void append(decimals real);
    void append(float length) { append(decimals{length, length_decimals}); }
    void append(const vec3f& v) { add(v.x, ",", v.y, ",", v.z); }

    output_file& output_;
    std::string statement_;
};

}  // namespace quintor
