#include "iges/reader/param_reader.h"

#include <algorithm>

#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor::iges {
namespace {

constexpr std::size_t most_count_digits = 3;
constexpr std::size_t longest_string = 255;

}  // namespace

void param_reader::begin_global() {
    seek(section::global, 1);

    // Each delimiter is in force at once: the first already closes its own field. Some senders
    // close these two fields with a comma all the same.
    for (char* delimiter : {&parameter_delimiter_, &record_delimiter_}) {
        if (!begin_field()) continue;
        const std::string text = read_hollerith();
        if (!text.empty()) *delimiter = text.front();
        if (skip_blanks() && rest_.front() == ',' && record_delimiter_ != ',') {
            rest_.remove_prefix(1);
        } else {
            end_field();
        }
    }
}

bool param_reader::begin(const dir_entry& de, entity_type type, std::string_view complaint) {
    seek(section::parameter, de.parameter_pointer);
    const int first = read_int_param();
    if (first == type || first == 0) return true;
    parse_error(complaint);
    return false;
}

bool param_reader::begin_lenient(const dir_entry& de) {
    seek(section::parameter, de.parameter_pointer);
    lenient_ = true;
    const int first = read_int_param();
    return !broken_ && (first == de.type || first == 0);
}

int param_reader::read_int_param() {
    if (!begin_field()) return 0;
    const auto wide = scan_integer(rest_);
    if (!wide) pass_overflow();
    const auto value = fit<int>(wide.value_or(0));
    if (!value) overflowed_ = true;
    end_field();
    return value.value_or(0);
}

double param_reader::read_real_param() {
    if (!begin_field()) return 0;
    const auto value = scan_real(rest_, exponent_letters::e_or_d);
    if (!value) pass_overflow();
    end_field();
    return value.value_or(0);
}

std::string param_reader::read_string_param() {
    if (!begin_field()) return {};
    std::string text = read_hollerith();
    end_field();
    return text;
}

vec3 param_reader::read_point() {
    const double x = read_real_param();
    const double y = read_real_param();
    return {x, y, read_real_param()};
}

std::vector<double> param_reader::read_reals(std::size_t count) {
    std::vector<double> values;
    while (values.size() < count && !at_record_end_) values.push_back(read_real_param());
    return values;
}

void param_reader::skip_counted_ints() {
    for (int left = read_int_param(); left > 0 && !at_record_end_; --left) read_int_param();
}

bool param_reader::can_hold(std::int64_t parameters) const {
    // Each parameter takes a column at least, for its delimiter.
    const std::int64_t records = 1 + source_.records_behind(section_, next_record_ - 1);
    return parameters >= 0 && parameters <= records * static_cast<std::int64_t>(parameter_columns);
}

void param_reader::seek(section letter, int record) {
    section_ = letter;
    next_record_ = record;
    rest_ = {};
    at_record_end_ = false;
    lenient_ = false;
    broken_ = false;
}

// Sees to it that rest_ holds a character; false behind the last record of the Global section, and
// once a lenient reading has broken off.
bool param_reader::fetch() { return !rest_.empty() || fetch_record(); }

bool param_reader::fetch_record() {
    const bool global = section_ == section::global;
    if (broken_ || (global && next_record_ > source_.counts().global)) {
        at_record_end_ = true;
        return false;
    }
    const std::string_view record =
        lenient_
            ? source_.find_section_record(section_, next_record_++).value_or(std::string_view())
            : source_.section_record(section_, next_record_++);
    if (record.empty()) {
        broken_ = true;
        at_record_end_ = true;
        return false;
    }
    rest_ = record.substr(0, global ? data_columns : parameter_columns);
    return true;
}

bool param_reader::skip_blanks() {
    while (fetch()) {
        while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
        if (!rest_.empty()) return true;
    }
    return false;
}

// True when a value follows; an empty field is passed.
bool param_reader::begin_field() {
    defaulted_ = true;
    malformed_ = false;
    if (at_record_end_ || !skip_blanks()) return false;
    defaulted_ = is_delimiter(rest_.front());
    if (defaulted_) end_field();
    return !defaulted_;
}

void param_reader::end_field() {
    while (skip_blanks()) {
        const char c = rest_.front();
        rest_.remove_prefix(1);
        if (is_delimiter(c)) {
            at_record_end_ = c != parameter_delimiter_;
            return;
        }
        malformed("Free format record alignment error.\n");
    }
}

// The scanners leave a number that is too large, and what is no number. This passes the first.
void param_reader::pass_overflow() {
    if (!begins_with_number(rest_)) return;
    rest_.remove_prefix(std::min(rest_.find_first_not_of("+-.0123456789EeDd"), rest_.size()));
    overflowed_ = true;
}

std::string param_reader::read_hollerith() {
    std::string count;
    while (fetch() && is_digit(rest_.front())) {
        count += rest_.front();
        rest_.remove_prefix(1);
        if (count.size() > most_count_digits) malformed("Error reading string.\n");
    }
    const auto length = static_cast<std::size_t>(leading_integer(count));
    if (length > longest_string) malformed("String too big.\n");
    if (!fetch() || is_delimiter(rest_.front())) return {};
    rest_.remove_prefix(1);  // the H

    std::string text;
    while (text.size() < length && fetch()) {
        const std::string_view piece = rest_.substr(0, length - text.size());
        text += piece;
        rest_.remove_prefix(piece.size());
    }
    return text;
}

void param_reader::malformed(std::string_view message) {
    if (lenient_) {
        rest_ = {};
        broken_ = true;
    } else if (section_ != section::global) {
        source_.fatal_parse_error(message);
    }
    malformed_ = true;
}

}  // namespace quintor::iges
