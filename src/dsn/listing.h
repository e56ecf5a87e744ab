// dbdump's text for each kind of item.
#pragma once

#include <cstdint>

#include "dsn/format/items.h"
#include "platform/streams.h"

namespace quintor {

struct listing_style {
    int width = 10;  // of every coordinate and parameter
    int precision = 5;
    bool quiet = false;       // only a few counts and headings
    bool old_layout = false;  // Surfaces have no display fields
};

// Lists the body of the item at `position`, as far as its arrays go.
void list_body(output_file& out, const listing_style& style, std::uint64_t position,
               const db_body& body);

}  // namespace quintor
