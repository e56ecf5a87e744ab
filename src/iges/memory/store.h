// A record store: design-file items back to back in a paged memory. Items go in and come out
// whole, and only sound ones (dsn/format/checks.h) go in.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "dsn/format/items.h"
#include "iges/memory/vm.h"

namespace quintor::iges {

class store_handle {
public:
    explicit store_handle(vm_object& memory) : memory_(memory) {}

    // The design file's header, before any item.
    void write_header(const db_header& header);

    // The item's address, which is 0 for the first of the scratch store. Nothing is written of an
    // item that is not sound.
    [[nodiscard]] std::optional<db_link> append(const db_item& item);

    // The same for a body, with the layer and colour of another header.
    [[nodiscard]] std::optional<db_link> append(const db_gen_header& like, db_body body);

    // `address` is one that append gave.
    db_item load(db_link address);
    db_gen_header header_at(db_link address);

    // Puts a changed item back in its place. False, with nothing changed, when it is not sound or
    // not of the same size; the last item of the store may change its size.
    [[nodiscard]] bool rewrite(db_link address, const db_item& item);

    void mark_deleted(db_link address);

    // Setting the end back to an earlier one drops all that was appended since.
    db_link store_get_end() const { return end_; }
    void store_set_end(db_link end);

    // Whether the store holds a Layer item of that number.
    bool has_layer(std::uint8_t layer) const { return layer_ends_[layer] != 0; }

private:
    // Reads an item, and returns the address behind it.
    db_link read(db_link address, db_item& item);

    vm_object& memory_;
    db_link end_ = 0;
    std::array<db_link, db_layer_count> layer_ends_{};  // the address behind each Layer item
    std::string bytes_;
};

}  // namespace quintor::iges
