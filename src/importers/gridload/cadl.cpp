#include "importers/gridload/cadl.h"

#include "importers/common/lines.h"
#include "platform/numbers.h"

namespace quintor {
namespace {

constexpr int coefficients_per_segment = 12;
constexpr std::string_view field_separators = " \t,";
constexpr std::string_view number_separators = " \t\n,{}";

// The rest of the line of the next statement with this keyword. The text is left at the line's end.
std::optional<std::string_view> find_statement(std::string_view& text, std::string_view keyword) {
    while (!text.empty()) {
        std::string_view line = take_word(text, "\n");
        if (equal_ignoring_case(take_word(line, field_separators), keyword)) return line;
    }
    return std::nullopt;
}

// Removes the text up to the next '[', and the bound behind it; 0 when there is none.
int take_bound(std::string_view& line) {
    const std::size_t bracket = line.find('[');
    if (bracket == std::string_view::npos) return 0;
    line.remove_prefix(bracket + 1);
    return take_integer(line).value_or(0);
}

// a t^3 + b t^2 + c t + d, for t from 0 to 1.
struct cubic {
    vec3 a, b, c, d;
};

std::optional<cubic> take_cubic(std::string_view& text) {
    cubic segment;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        for (vec3* coefficient : {&segment.a, &segment.b, &segment.c, &segment.d}) {
            text = skip_any(text, number_separators);
            const auto value = take_real(text);
            if (!value) return std::nullopt;
            (*coefficient)[axis] = *value;
        }
    }
    return segment;
}

}  // namespace

std::size_t find_spline_size(std::string_view& text) {
    while (auto line = find_statement(text, "SPLINE")) {
        take_word(*line, field_separators);  // the kind of spline
        take_word(*line, field_separators);  // the name of its array
        const int segments = leading_integer(take_word(*line, field_separators));
        if (segments > 0) return static_cast<std::size_t>(segments) + 1;
    }
    return 0;
}

std::optional<mesh_spline> read_coefs(std::string_view& text) {
    auto line = find_statement(text, "ARRAY");
    if (!line) return std::nullopt;
    const int segments = take_bound(*line);
    if (segments < 1 || take_bound(*line) != coefficients_per_segment) return std::nullopt;

    // The numbers begin on the next line, or behind a brace on this one.
    if (const std::size_t brace = line->find('{'); brace != std::string_view::npos) {
        text = {line->data() + brace, text.data() + text.size()};
    }
    mesh_spline spline;
    cubic last;
    for (int i = 0; i < segments; ++i) {
        const auto segment = take_cubic(text);
        if (!segment) return std::nullopt;
        last = *segment;
        spline.push_back({last.d, last.c});
    }
    spline.push_back({last.a + last.b + last.c + last.d, 3 * last.a + 2 * last.b + last.c});
    return spline;
}

}  // namespace quintor
