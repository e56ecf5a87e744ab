#include "iges/reader/iges_file.h"

#include <algorithm>
#include <array>

#include "platform/fatal.h"
#include "platform/text.h"

namespace quintor::iges {
namespace {

constexpr std::int64_t window_size = 8192;
constexpr std::int64_t block_size = 512;
constexpr std::size_t letter_column = data_columns;  // counted from 0
constexpr std::size_t count_columns = 8;             // a Terminate field: a letter and a number

}  // namespace

int field_value(std::string_view field) {
    std::size_t at = 0;
    while (at < field.size() && field[at] == ' ') ++at;
    const bool negative = at < field.size() && field[at] == '-';
    if (negative || (at < field.size() && field[at] == '+')) ++at;

    // No field is wide enough to overflow.
    int value = 0;
    for (; at < field.size() && is_digit(field[at]); ++at) value = value * 10 + (field[at] - '0');
    return negative ? -value : value;
}

iges_file::iges_file(const file& source, guarded_heap& heap, console& con)
    : source_(source), con_(con) {
    for (window_set* windows : {&directory_windows_, &parameter_windows_}) {
        for (window& w : *windows) w.bytes = heap.heap_alloc<char>(window_size);
    }
    iges_file_kind();
    read_terminate_record();
    con.print("Record size : %d\n", record_length_);
    con.print("Record count S:%d G:%d D:%d P:%d\n", counts_.start, counts_.global,
              counts_.directory, counts_.parameter);
}

std::int64_t iges_file::records_behind(section letter, int number) const {
    return terminate_offset_ / record_length_ - records_before(letter) - number;
}

std::string_view iges_file::section_record(section letter, int number) {
    return *read_record(letter, number, true);
}

std::optional<std::string_view> iges_file::find_section_record(section letter, int number) {
    return read_record(letter, number, false);
}

std::optional<std::string_view> iges_file::read_record(section letter, int number, bool strict) {
    asked_ = {static_cast<char>(letter), number};
    const bool in_directory = letter == section::directory;
    const std::int64_t index = records_before(letter) + number - 1;
    if (index < 0) {
        if (!strict) return std::nullopt;
        fatal_parse_error(in_directory ? "indexD error\n" : "indexP error\n");
    }
    return checked_record(in_directory ? directory_windows_ : parameter_windows_,
                          index * record_length_, strict);
}

void iges_file::parse_error(std::string_view message) {
    con_.err().write(message);
    con_.print_error("Line last read was %c:%d\n", last_read_.letter, last_read_.number);
    con_.print_error("Line asked for was %c:%d\n", asked_.letter, asked_.number);
}

void iges_file::fatal_parse_error(std::string_view message) {
    parse_error(message);
    exit_program(exit_failure);
}

// What lies beyond the end of the file reads as blanks.
std::size_t iges_file::read_at(std::int64_t offset, std::span<char> bytes) {
    const transfer read = source_.read_at(offset, bytes);
    if (read.error) fatal_parse_error("Error reading file\n");
    std::ranges::fill(bytes.subspan(read.size), ' ');
    return read.size;
}

// The first record's letter tells the kind, and the place of the second's the record length.
void iges_file::iges_file_kind() {
    std::array<char, 2 * record_columns> head{};
    if (read_at(0, head) < head.size()) fatal_parse_error("Error reading file\n");

    const char first = to_upper(head[letter_column]);
    if (is_one_of(first, "CB")) fatal_parse_error("Compressed / Binary Iges file\n");
    if (!is_one_of(first, "SG")) fatal_parse_error("Not an iges file\n");
    for (const std::size_t line_end : {2, 1, 0}) {
        const char second = to_upper(head[letter_column + record_columns + line_end]);
        if (!is_one_of(second, first == 'G' ? "SGD" : "SG")) continue;
        record_length_ = static_cast<int>(record_columns + line_end);
        if (first == 'G') con_.out().write(start_section_missing);
        return;
    }
    fatal_parse_error("Not an iges file\n");
}

// The size of the file without the blank lines and end-of-file marks at its end.
std::int64_t iges_file::end_of_text() {
    std::array<char, block_size> block{};
    auto end = static_cast<std::int64_t>(source_.size());
    while (end > 0) {
        const std::int64_t start = std::max<std::int64_t>(end - block_size, 0);
        read_at(start, block);
        for (; end > start; --end) {
            const char c = block[end - start - 1];
            if (!is_space(c) && c != ctrl_z && c != '\0') return end;
        }
    }
    return 0;
}

void iges_file::read_terminate_record() {
    std::array<char, block_size> tail{};
    const std::int64_t start = std::max<std::int64_t>(end_of_text() - block_size, 0);
    std::size_t at = read_at(start, tail);
    do {
        if (at-- <= letter_column) fatal_parse_error("Error reading termination record\n");
    } while (tail[at] != 'T' || tail[at - letter_column] != 'S');

    asked_ = {static_cast<char>(section::terminate), 1};
    terminate_offset_ = start + static_cast<std::int64_t>(at - letter_column);
    const std::string_view record = *checked_record(parameter_windows_, terminate_offset_, true);
    const auto count = [record](std::size_t field) {
        return field_value(record.substr(field * count_columns + 1, count_columns - 1));
    };
    counts_ = {count(0), count(1), count(2), count(3)};
    if (std::min({counts_.start, counts_.global, counts_.directory, counts_.parameter}) < 0) {
        fatal_parse_error("Error reading termination record\n");
    }
}

std::int64_t iges_file::records_before(section letter) const {
    if (letter == section::start) return 0;
    if (letter == section::global) return counts_.start;
    if (letter == section::directory) return counts_.start + counts_.global;
    return counts_.start + counts_.global + counts_.directory;
}

std::optional<std::string_view> iges_file::checked_record(window_set& windows, std::int64_t offset,
                                                          bool strict) {
    const std::int64_t end = offset + static_cast<std::int64_t>(record_columns);
    const auto holds_record = [&](const window& w) {
        return w.start >= 0 && offset >= w.start && end <= w.start + window_size;
    };
    const auto chosen = std::find_if(windows.begin(), windows.end() - 1, holds_record);
    std::rotate(windows.begin(), chosen, chosen + 1);
    window& through = windows.front();
    if (!holds_record(through)) {
        // A little of what precedes comes along, since entities often refer to the one before.
        through.start = std::max<std::int64_t>(offset - 2 * block_size, 0);
        read_at(through.start, through.bytes);
    }
    const std::string_view record(&through.bytes[offset - through.start], record_columns);

    last_read_ = {record[letter_column], field_value(record.substr(letter_column + 1))};
    if (asked_.letter != static_cast<char>(section::global)) {
        const char* fault = nullptr;
        if (last_read_.letter != asked_.letter) {
            fault = "Section alignment error\n";
        } else if (last_read_.number != asked_.number) {
            fault = "Sequence number alignment error\n";
        }
        if (fault != nullptr && !strict) return std::nullopt;
        if (fault != nullptr) fatal_parse_error(fault);
    }
    ++asked_.number;
    return record;
}

}  // namespace quintor::iges
