#include "util/getopt.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"

namespace quintor {

std::optional<option> option_parser::getopt() {
    if (pending_.empty()) {
        if (++optind_ >= args_.size()) return std::nullopt;
        const std::string_view word = args_[optind_];
        if (!word.starts_with('-')) {
            if (!is_one_of(OPTION_WORD, optstring_)) return std::nullopt;
            return option{OPTION_WORD, word};
        }
        pending_ = word.size() > 1 ? word.substr(1) : word;  // a lone '-' is its own letter
    }

    const char letter = pending_.front();
    pending_.remove_prefix(1);
    const std::size_t at = optstring_.find(letter);
    if (at == std::string_view::npos || letter == ':') return error("Illegal option -", letter);
    if (!optstring_.substr(at + 1).starts_with(':')) return option{letter, {}};

    if (!pending_.empty()) return option{letter, std::exchange(pending_, {})};
    if (++optind_ >= args_.size()) return error("Option needs an argument -", letter);
    return option{letter, args_[optind_]};
}

std::vector<std::string> option_parser::operands() const {
    const auto first = static_cast<std::ptrdiff_t>(std::min(optind_, args_.size()));
    return {args_.begin() + first, args_.end()};
}

option option_parser::error(const char* message, char letter) {
    con_.print_error("%s%c\n", message, letter);
    failed_ = true;
    return {OPTION_ERROR, {}};
}

}  // namespace quintor
