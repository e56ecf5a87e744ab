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

// The records from the input's position on. A code of the record table has the size of its payload
// there, whatever its `nwords` says; any other code, and a text, is as long as `nwords` says. Every
// program reads the records so, and so ends each where the others do.
//     inc_reader records(input);
//     while (const auto record = records.next()) use(*record);
//     if (!records.check_complete(con)) ...
class inc_reader {
public:
    explicit inc_reader(input_file& input) : input_(input) {}

    // Nothing at the end of the file, or at a record that is cut short.
    std::optional<inc_record> next();

    // The bytes of the next record, its code and `nwords` as they stand, until the next call.
    std::optional<std::string_view> next_bytes();

    // Passes over the next record by its `nwords`: only for a file of an older version, whose
    // records of tools have other sizes.
    std::optional<std::string_view> skip_by_nwords();

    std::optional<inc_code> peek_code();

    // Whether the reading stopped at a record that was cut short; check_complete also says so.
    bool cut_short() const { return cut_short_; }
    [[nodiscard]] bool check_complete(console& con) const;

private:
    // A payload of that size in bytes, or of the size that inc_payload_sizes gives for the code,
    // or that of the record's `nwords`.
    static constexpr std::size_t sized_by_code = inc_sized_by_nwords + 1;
    std::optional<std::string_view> take_record(std::size_t payload_size);

    input_file& input_;
    bool cut_short_ = false;
};

}  // namespace quintor
