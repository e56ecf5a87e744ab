/*
 * Packs design-file items into bytes and lays them end to end in a paged memory, where the address
 * of an item is its byte offset. All methods share end_: append writes there, reading stops there,
 * and store_set_end moves it back to drop items. Where there is a header, it has to be written
 * before the first append.
 */
#include "iges/memory/store.h"

#include <algorithm>

#include "dsn/format/checks.h"
#include "dsn/format/reader.h"
#include "dsn/format/writer.h"
#include "platform/fatal.h"

namespace quintor::iges {
namespace {

// Lets read_item draw its bytes from the paged memory. The position it stops at is the address
// behind the item, which is how store_handle::read learns the size.
class vm_source final : public byte_source {
public:
    vm_source(vm_object& memory, db_link from, db_link end)
        : memory_(memory), position_(from), end_(end) {}

    std::size_t read(std::span<char> bytes) override {
        // Cut off at the end of the store, and 0 there, so that bytes left over from dropped items
        // are not read as part of one.
        const std::size_t size = std::min<std::size_t>(bytes.size(), end_ - position_);
        memory_.vm_read(position_, bytes.first(size));
        position_ += static_cast<db_link>(size);
        return size;
    }

    db_link position() const { return position_; }

private:
    vm_object& memory_;
    db_link position_;
    db_link end_;
};

}  // namespace

void store_handle::write_header(const db_header& header) {
    memory_.vm_write(0, as_view(pack(header)));
    end_ = packed_size<db_header>;
}

std::optional<db_link> store_handle::append(const db_item& item) {
    if (!is_sound(item)) return std::nullopt;
    bytes_.clear();
    append_item(bytes_, item);

    // The end moves last: a run that stops in the middle leaves whole items.
    const db_link address = end_;
    memory_.vm_write(address, bytes_);
    end_ += static_cast<db_link>(bytes_.size());
    // The address behind the item is kept, not its own, because it cannot be 0. So 0 is free to
    // mean that there is no such layer, even when the Layer item itself is at address 0.
    if (item.header.type == DB_LAYER) layer_ends_[item.header.layer] = end_;
    return address;
}

std::optional<db_link> store_handle::append(const db_gen_header& like, db_body body) {
    return append(make_item(std::move(body), like.layer, like.color));
}

db_item store_handle::load(db_link address) {
    db_item item;
    read(address, item);
    return item;
}

db_gen_header store_handle::header_at(db_link address) {
    QUINTOR_ASSERT(address < end_);
    return memory_.vm_elem_read<db_gen_header>(address);
}

bool store_handle::rewrite(db_link address, const db_item& item) {
    if (!is_sound(item)) return false;
    db_item old;
    // Read in full only to learn where the old item ends, as the items stand without gaps.
    const db_link old_end = read(address, old);
    bytes_.clear();
    append_item(bytes_, item);

    const bool is_last = old_end == end_;
    // An item with others behind it must fill its old place exactly: one from 1000 to 1100 has to
    // pack to 100 bytes again.
    if (!is_last && address + bytes_.size() != old_end) return false;
    // The end steps back to before the item while it is written, so a run that breaks off here
    // loses this item but keeps no half of it.
    if (is_last) end_ = address;
    memory_.vm_write(address, bytes_);
    if (is_last) end_ += static_cast<db_link>(bytes_.size());
    return true;
}

void store_handle::mark_deleted(db_link address) {
    db_gen_header header = header_at(address);
    header.flags |= DB_DELETED;
    memory_.vm_elem_write(address, header);
}

void store_handle::store_set_end(db_link end) {
    QUINTOR_ASSERT(end <= end_);
    if (end == end_) return;
    end_ = end;
    for (db_link& layer_end : layer_ends_) {
        // A Layer item that ends exactly at the new end is still whole: one that ends at 500
        // outlives an end of 500, but not one of 499.
        if (layer_end > end) layer_end = 0;
    }
}

db_link store_handle::read(db_link address, db_item& item) {
    QUINTOR_ASSERT(address < end_);
    vm_source source(memory_, address, end_);
    const db_read outcome = read_item(source, item);
    QUINTOR_ASSERT(outcome == db_read::item);
    return source.position();
}

}  // namespace quintor::iges
