/*
 * Keeps a line without its blanks, so that a letter and its number touch, and reads a word's
 * number from what follows the letter.
 */
#include "toolpath/ncload/block.h"

#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor {

void nc_block::assign(std::string_view line) {
    text_ = line;
    std::erase_if(text_, is_blank);
    ++line_.number;
}

std::optional<double> nc_block::value(char letter) const {
    const std::size_t at = text_.find(letter);
    if (at == std::string::npos) return std::nullopt;
    std::string_view rest = text().substr(at + 1);
    return begins_with_number(rest) ? line_.take_real(rest) : 0;
}

}  // namespace quintor
