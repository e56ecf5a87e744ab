// Single-letter options.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program.h"

namespace quintor {

struct option {
    char letter;
    std::string_view optarg;  // its argument, a view into the command line
};

inline constexpr char OPTION_ERROR = '?';  // an illegal option or a missing argument, reported
inline constexpr char OPTION_WORD = '$';   // a plain word, when the option string holds '$'

class option_parser {
public:
    // In `optstring`, a letter followed by ':' takes an argument.
    option_parser(const arguments& args, std::string_view optstring, console& con)
        : args_(args), optstring_(optstring), con_(con) {}

    // Nothing at the end of the options, which is the first plain word unless they include '$'.
    std::optional<option> getopt();

    // Once getopt has given nothing: the index of the first word behind the options, and all those
    // words.
    std::size_t optind() const { return optind_; }
    std::vector<std::string> operands() const;

    // Tells an error from a '?' that is one of the program's options.
    bool failed() const { return failed_; }

private:
    option error(const char* message, char letter);

    const arguments& args_;
    std::string_view optstring_;
    console& con_;
    std::size_t optind_ = 0;
    std::string_view pending_;  // the letters left in the current word
    bool failed_ = false;
};

}  // namespace quintor
