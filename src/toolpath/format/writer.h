// Writing a toolpath file. A record is complete, and checked, before a byte of it is written.
#pragma once

#include <string_view>

#include "platform/streams.h"
#include "toolpath/format/records.h"

namespace quintor {

void write_inc_header(output_file& output, const inc_header& header);

// Writes a new or changed record. A number that is not finite ends the program: a toolpath that
// silently lacked a move would be worse than none.
void write_inc_record(output_file& output, const inc_record& record);

// Writes a record that was read from a file, whatever its values.
void copy_inc_record(output_file& output, const inc_record& record);

// Writes the bytes of a record as inc_reader::next_bytes gives them, with the `nwords` of their
// length: a record copied so ends where every reader expects it to.
void copy_inc_bytes_renumbered(output_file& output, std::string_view record);
inline void copy_inc_bytes(output_file& output, std::string_view record) {
    constexpr std::size_t prefix_size = 2;  // the code and nwords
    if (record.size() < prefix_size ||
        static_cast<std::uint8_t>(record[1]) != (record.size() - prefix_size) / 2) {
        return copy_inc_bytes_renumbered(output, record);
    }
    output.write(record);
}

// Writes what follows the first '/' of a statement, or all of one without, as comment or inline
// records of at most 80 characters.
void write_text_records(output_file& output, inc_code code, std::string_view statement);

}  // namespace quintor
