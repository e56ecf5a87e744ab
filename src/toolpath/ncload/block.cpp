#include "toolpath/ncload/block.h"

#include "platform/fatal.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor {

void nc_block::assign(std::string_view line) {
    text_ = line;
    std::erase_if(text_, is_blank);
    ++line_number_;
}

std::optional<double> nc_block::value(char letter) const {
    const std::size_t at = text_.find(letter);
    if (at == std::string::npos) return std::nullopt;
    std::string_view rest = text().substr(at + 1);
    if (!begins_with_number(rest)) return 0;
    const auto number = scan_real(rest);
    if (!number || !fit<float>(*number)) refuse_number();
    return number;
}

std::int16_t nc_block::whole(double value) const {
    const auto field = fit<std::int16_t>(value);
    if (!field) refuse_number();
    return *field;
}

void nc_block::refuse_number() const {
    fatal("Error in %s, line %s: a number is out of range\n", file_name_.c_str(),
          std::to_string(line_number_).c_str());
}

}  // namespace quintor
