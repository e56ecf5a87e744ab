/*
 * Reads the command line of the drawing programs into draw_options, and gives nothing when an
 * option is wrong or no file is named.
 */
#include "toolpath/drawing/options.h"

#include "platform/numbers.h"
#include "util/getopt.h"

namespace quintor {
namespace {

// Keeps 0 to 15 as they are and folds the rest into that range: 16 gives 1, 30 gives 0, -1 gives
// 14 and -15 gives 15. A negative remainder is why 15 is added.
int fold_colour(int colour) {
    constexpr int last_colour = 15;
    if (colour < 0) return colour % last_colour + last_colour;
    return colour > last_colour ? colour % last_colour : colour;
}

}  // namespace

std::optional<draw_options> read_draw_options(const arguments& args, std::string_view optstring,
                                              console& con) {
    draw_options options;
    option_parser parser(args, optstring, con);
    while (const auto option = parser.getopt()) {
        // Read ahead of the switch for every option, though only the colours and the layer use it.
        const int number = leading_integer(option->optarg);
        switch (option->letter) {
            case 'b': options.base_colour = fold_colour(number); break;
            case 'a': options.alt_colour = fold_colour(number); break;
            case 'r': options.rapid_colour = fold_colour(number); break;
            case 'n': options.normal_colour = number; break;
            case 'l': options.layer = number; break;
            case 's': options.axis_length = leading_real(option->optarg); break;
            case 'w': options.world = true; break;
            case 'v': break;  // accepted, and changes nothing
            default: return std::nullopt;
        }
    }
    options.files = parser.operands();
    if (options.files.empty()) return std::nullopt;
    return options;
}

}  // namespace quintor
