// Reading a design file, item by item. Memory grows with the bytes that are really there, never
// with a count alone.
#pragma once

#include <cstdint>
#include <optional>

#include "dsn/format/items.h"
#include "platform/streams.h"

namespace quintor {

// Nothing when the file is too short or lacks the signature. The version is the caller's to judge.
std::optional<db_header> read_db_header(byte_source& source);

enum class db_read {
    item,         // a whole item
    end_of_file,  // no byte was left
    end_marker,   // an all-zero item header
    no_layout,    // a header whose type has no layout; the source stands behind it
    cut_header,   // the file ends inside the item's header
    cut_body      // the file ends inside the body
};

// Reads the item at the source's position into `item`. After cut_body, the body's arrays hold the
// values that were there, and without its whole head there is no body.
db_read read_item(byte_source& source, db_item& item);

// The items of a file whose header has been read:
//     db_reader items(input);
//     while (items.next()) use(items.item());
//     if (!items.ended_well()) ...
class db_reader {
public:
    explicit db_reader(input_file& input) : input_(input) {}

    bool next() {
        position_ = input_.position();
        outcome_ = read_item(input_, item_);
        return outcome_ == db_read::item;
    }

    // Of the last call of next().
    db_item& item() { return item_; }
    std::uint64_t position() const { return position_; }
    db_read outcome() const { return outcome_; }

    bool ended_well() const {
        return outcome_ == db_read::end_of_file || outcome_ == db_read::end_marker;
    }

private:
    input_file& input_;
    db_item item_;
    std::uint64_t position_ = 0;
    db_read outcome_ = db_read::item;
};

}  // namespace quintor
