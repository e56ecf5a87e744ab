// Changes to an input that keep its framing, so that they reach the work behind a reader. Some are
// always left to libFuzzer's blind ones, which try the framing itself.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace quintor::fuzz {

class dice {
public:
    explicit dice(unsigned seed) : engine_(seed) {}

    std::size_t below(std::size_t limit) { return limit == 0 ? 0 : engine_() % limit; }
    bool one_in(std::size_t n) { return below(n) == 0; }
    auto& pick(auto& choices) { return choices[below(choices.size())]; }

private:
    std::minstd_rand engine_;
};

// The name of the input tells its format.
std::string mutate(std::string_view name, std::string_view bytes, dice& luck);
std::string cross(std::string_view name, std::string_view a, std::string_view b, dice& luck);

// Nothing when the text is not framed as IGES.
std::optional<std::string> mutate_iges(std::string_view text, dice& luck);
std::optional<std::string> cross_iges(std::string_view a, std::string_view b, dice& luck);

std::string mutate_blindly(std::string_view bytes);

// A number near this one, or one at the edge of some range. A whole number mostly stays whole.
std::string mutate_number(std::string_view number, dice& luck);

// Removes, repeats or moves a short stretch of the list.
void rearrange(auto& list, dice& luck) {
    if (list.empty()) return;
    const std::size_t first = luck.below(list.size());
    const std::size_t count = 1 + luck.below(std::min<std::size_t>(list.size() - first, 4));
    const auto begin = list.begin() + first;
    const std::remove_cvref_t<decltype(list)> stretch(begin, begin + count);
    if (luck.one_in(2)) list.erase(begin, begin + count);
    if (luck.one_in(4)) return;
    list.insert(list.begin() + luck.below(list.size() + 1), stretch.begin(), stretch.end());
}

}  // namespace quintor::fuzz
