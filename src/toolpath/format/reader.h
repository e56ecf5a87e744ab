// Reading a toolpath file, record by record.
#pragma once

#include <optional>
#include <string_view>

#include "platform/console.h"
#include "platform/streams.h"
#include "toolpath/format/records.h"

namespace quintor {

// Reads the header. Nothing, after a message, when it is not that of a current toolpath file; the
// input stands behind it either way.
std::optional<inc_header> check_inc_header(input_file& input, console& con);

// Whom to believe when a record's `nwords` disagrees with the size of its code's payload.
enum class payload_length { by_code, by_nwords };

// The records from the input's position on:
//     inc_reader records(input);
//     while (const auto record = records.next()) use(*record);
//     if (!records.check_complete(con)) ...
class inc_reader {
public:
    explicit inc_reader(input_file& input) : input_(input) {}

    // Nothing at the end of the file, or at a record that is cut short.
    std::optional<inc_record> next(payload_length length = payload_length::by_code);

    // The bytes of the next record as `nwords` delimits it, until the next call.
    std::optional<std::string_view> next_bytes();

    std::optional<inc_code> peek_code();

    // Whether the reading stopped at a record that was cut short; check_complete also says so.
    bool cut_short() const { return cut_short_; }
    [[nodiscard]] bool check_complete(console& con) const;

private:
    std::optional<std::string_view> take_record(std::optional<std::size_t> payload_size);

    input_file& input_;
    bool cut_short_ = false;
};

}  // namespace quintor
