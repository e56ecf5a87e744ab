/*
 * Picks one random change for an input by the ending of its name, or splices two inputs of one
 * format. IGES text goes to a mutator of its own. Other input is cut into lines or records, which
 * are shuffled and joined again, or has one number replaced where it stands, or is left to
 * libFuzzer's blind change. The pieces keep their delimiters, so joining them untouched gives the
 * input back. Numbers in text and in binary both get their new value from the same function, and
 * the choices made here are drawn from the caller's dice, so their order decides what a seed
 * yields.
 */
#include "fuzz/mutators.h"

#include <array>
#include <limits>

#include "platform/numbers.h"
#include "platform/text.h"
#include "toolpath/format/records.h"

// libFuzzer defines this. It changes the data in place and returns the new size, at most max_size.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace quintor::fuzz {
namespace {

using pieces = std::vector<std::string>;

// Kept as doubles, which hold each of these exactly, even 2 to the 63rd.
constexpr std::array edge_integers = {0.,    1.,     -1.,    2.,     3.,     4.,      25.,
                                      255.,  256.,   32767., 32768., 65535., 65536.,  -32768.,
                                      1000., 99999., 0x1p31, 0x1p32, 0x1p63, -0x1p31, 0x1p31 - 1};
// Some lie beyond what a float can hold, some overflow a double or vanish when squared, and 1e-320
// is already a subnormal double.
constexpr std::array edge_reals = {0.,   1.,   -1.,  0.5,   90.,   180.,   360.,  6.283185307179586,
                                   1e-3, 1e-6, 1e-8, 1e-16, 1e-38, 1e-170, 1e3,   1e-320,
                                   1e5,  1e8,  -1e8, 1e19,  3e38,  -3e38,  1e160, 1.7e308};

double changed(double value, bool whole, dice& luck) {
    if (luck.one_in(3)) return whole ? luck.pick(edge_integers) : luck.pick(edge_reals);
    // The cast comes before the subtraction, as an unsigned 0 - 4 would wrap. The step runs from
    // -4 to 4, and 0 may leave the value as it was.
    const double step = static_cast<double>(luck.below(9)) - 4;
    if (luck.one_in(6)) return -value;
    if (whole) return value + step;
    if (luck.one_in(4)) return value * std::pow(10, step);
    // The step lands in a random decimal place: 90 with step 3 and place 2 becomes 90.03.
    return value + step * std::pow(10, -static_cast<double>(luck.below(10)));
}

std::string joined(const pieces& list) {
    std::string bytes;
    for (const std::string& piece : list) bytes += piece;
    return bytes;
}

pieces lines_of(std::string_view text) {
    pieces lines;
    while (!text.empty()) {
        // min comes before the + 1: without a newline find gives npos, npos + 1 would be 0, and
        // the loop would never end. "ab\ncd" gives "ab\n" and "cd".
        lines.emplace_back(text.substr(0, std::min(text.find('\n'), text.size()) + 1));
        text.remove_prefix(lines.back().size());
    }
    return lines;
}

// A header, then records as `nwords` delimits them.
pieces records_of(std::string_view bytes) {
    pieces records;
    for (std::size_t size = packed_size<inc_header>; !bytes.empty();) {
        records.emplace_back(bytes.substr(0, size));
        bytes.remove_prefix(records.back().size());
        // Looks at the next record, whose second byte counts its 16-bit words after the first one:
        // 5 gives 12 bytes. The cast keeps counts above 127 from turning negative. With a single
        // byte left, 2 is enough to take it.
        size = 2 + (bytes.size() < 2 ? 0 : 2 * static_cast<std::uint8_t>(bytes[1]));
    }
    return records;
}

// Half the time the number keeps its columns, for the formats made of cards.
void change_number_in_text(std::string& text, dice& luck) {
    constexpr std::string_view number_characters = "0123456789.+-";
    // The search starts at a random place and does not wrap round, so text without a digit from
    // there on stays as it is.
    const std::size_t digit = text.find_first_of("0123456789", luck.below(text.size()));
    if (digit == std::string::npos) return;
    // At the start of the text the search gives npos, and the + 1 makes that 0. In "X -1.5 Y" the
    // digit 1 leads to start 2 and end 6.
    std::size_t start = text.find_last_not_of(number_characters, digit) + 1;
    const std::size_t end = std::min(text.find_first_not_of(number_characters, digit), text.size());
    std::string number = mutate_number(text.substr(start, end - start), luck);
    if (luck.one_in(2)) {
        while (end - start < number.size() && start > 0 && text[start - 1] == ' ') --start;
        // Blanks to the left have been taken in as far as needed; what is still too long is cut,
        // so the columns behind do not move.
        number.resize(end - start, ' ');
    }
    text.replace(start, end - start, number);
}

// Fields lie at even offsets; most tries miss the start of one, which does no harm.
template <class Real>
void change_number_in_binary(std::string& bytes, dice& luck) {
    if (bytes.size() < sizeof(Real)) return;
    // With 20 bytes and a Real of 8 this gives the even offsets 0 to 12, so that the last one
    // still fits.
    const std::size_t at = 2 * luck.below((bytes.size() - sizeof(Real)) / 2 + 1);
    // A value that fit turns down, such as 1e160 for a float, becomes an infinity or a NaN below.
    const std::optional<Real> value = fit<Real>(changed(unpack<Real>(&bytes[at]), false, luck));
    const Real unfit = luck.one_in(2) ? std::numeric_limits<Real>::infinity()
                                      : std::numeric_limits<Real>::quiet_NaN();
    bytes.replace(at, sizeof(Real), as_view(pack(value.value_or(unfit))));
}

}  // namespace

std::string mutate_blindly(std::string_view bytes) {
    constexpr std::size_t room_to_grow = 64;
    std::string result(bytes);
    // The mutator can insert only into room that exists, so the buffer grows first and is then cut
    // to the size returned.
    result.resize(bytes.size() + room_to_grow);
    auto* data = reinterpret_cast<std::uint8_t*>(result.data());
    result.resize(LLVMFuzzerMutate(data, bytes.size(), result.size()));
    return result;
}

std::string mutate_number(std::string_view number, dice& luck) {
    // One whole number in eight is treated as a real, to put a decimal point where none is
    // expected.
    const bool whole = number.find('.') == std::string_view::npos && !luck.one_in(8);
    const double value = changed(leading_real(number), whole, luck);
    if (whole) return format_text("%.0f", value);

    // Some formats know no exponent.
    return format_text(luck.one_in(2) ? "%#.12G" : "%.9f", value);
}

std::string mutate(std::string_view name, std::string_view bytes, dice& luck) {
    if (name.ends_with(".igs")) {
        // Text in which no entity is found goes the blind way too.
        const auto text = luck.one_in(16) ? std::nullopt : mutate_iges(bytes, luck);
        return text ? *text : mutate_blindly(bytes);
    }
    if (luck.one_in(2)) return mutate_blindly(bytes);

    std::string result(bytes);
    const bool toolpath = name.ends_with(".inc");
    if (name.ends_with(".dsn") || (toolpath && luck.one_in(8))) {
        change_number_in_binary<double>(result, luck);
    } else if (luck.one_in(3)) {
        pieces list = toolpath ? records_of(bytes) : lines_of(bytes);
        rearrange(list, luck);
        result = joined(list);
    } else if (toolpath) {
        change_number_in_binary<float>(result, luck);
    } else {
        change_number_in_text(result, luck);
    }
    return result;
}

std::string cross(std::string_view name, std::string_view a, std::string_view b, dice& luck) {
    if (name.ends_with(".igs")) return cross_iges(a, b, luck).value_or(std::string(a));
    const auto split = name.ends_with(".inc") ? records_of : lines_of;
    pieces list = split(a);
    const pieces other = split(b);
    // With five pieces and first 3, count is 0 to 2. When b is empty both are 0 and a comes back
    // unchanged.
    const std::size_t first = luck.below(other.size());
    const std::size_t count = luck.below(other.size() - first + 1);
    list.insert(list.begin() + luck.below(list.size() + 1), other.begin() + first,
                other.begin() + first + count);
    return joined(list);
}

}  // namespace quintor::fuzz
