// Writing a design file. An item is complete, and checked, before a byte of it is written.
#pragma once

#include <optional>
#include <string>

#include "dsn/format/items.h"
#include "platform/streams.h"

namespace quintor {

// Appends the item's bytes. Its arrays must agree with its counts (is_consistent, checks.h).
void append_item(std::string& bytes, const db_item& item);

class db_writer {
public:
    // Writes the header.
    db_writer(output_file& output, const db_header& header);

    // Writes a new item in the layout of the file's version. Nothing is written of an item that is
    // not sound (checks.h).
    [[nodiscard]] std::optional<db_link> write(db_item item);

    // Writes an item that was read from a file, whatever its values.
    void copy(const db_item& item);

    // The all-zero item header that ends the data early.
    void write_end_marker() { copy({}); }

    const db_header& header() const { return header_; }
    void rewrite_header(const db_header& header);

private:
    output_file& output_;
    db_header header_;
    std::string bytes_;
};

}  // namespace quintor
