/*
 * Reads the file header, and one item per call, from a byte source. read_item takes the item's
 * header first, because its type selects the body and its flags steer lay_out, which fills that
 * body piece by piece through a read_pass. When the data ends early, the result says where the cut
 * fell.
 */
#include "dsn/format/reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dsn/format/layout.h"

namespace quintor {
namespace {

// An array grows by so many values at a time, so that a false count costs no memory.
constexpr std::size_t growth_step = 4096;

// Each header or body needs a new one: after the first short read `cut_` holds, and the later
// pieces come out empty.
class read_pass {
public:
    explicit read_pass(byte_source& source) : source_(source) {}

    bool cut() const { return cut_; }
    bool value_missing() const { return value_missing_; }

    template <class T>
    void value(T& field) {
        std::array<char, packed_size<T>> bytes;
        if (fill(bytes) == bytes.size()) {
            field = unpack<T>(bytes.data());
        } else {
            // An array cut short keeps its whole values, but a cut value leaves nothing to use,
            // hence the separate flag.
            field = {};
            value_missing_ = true;
        }
    }

    template <class T>
    void array(std::vector<T>& values, std::size_t count, std::size_t size) {
        static_assert(sizeof(T) == packed_size<T>);
        values.clear();
        // Records stored without their last bytes, 16 of 20, do not lie back to back in memory, so
        // they are read one at a time and the rest stays 0.
        const std::size_t step = size == sizeof(T) ? growth_step : 1;
        while (values.size() < count && !cut_) {
            const std::size_t done = values.size();
            const std::size_t wanted = std::min(count - done, step);
            values.resize(done + wanted);
            const std::size_t got = fill({reinterpret_cast<char*>(&values[done]), wanted * size});
            // A value read in part is dropped: 100 bytes of 24-byte points leave 4 points.
            values.resize(done + got / size);
        }
    }

    template <class T>
    bool block(std::optional<T>& part, bool present) {
        part = present && !cut_ ? std::optional(T{}) : std::nullopt;
        return part.has_value();
    }

private:
    std::size_t fill(std::span<char> bytes) {
        const std::size_t got = cut_ ? 0 : source_.read(bytes);
        cut_ = got < bytes.size();
        return got;
    }

    byte_source& source_;
    bool cut_ = false;
    bool value_missing_ = false;
};

// A body of the same type as the last one keeps the memory of its arrays.
template <std::size_t... Types>
void select_body(db_body& body, db_type type, std::index_sequence<Types...> /*all*/) {
    if (body.index() != type) ((Types == type ? void(body.emplace<Types>()) : void()), ...);
}

// Takes out of a cut body whatever would hold a value that was not read.
void drop_unread(db_body& body) {
    auto* const spline = std::get_if<spline_body>(&body);
    // The block is there only when the head and the nodes were read whole, so the missing value is
    // in the block and the rest can stay.
    if (spline != nullptr && spline->inter) {
        spline->inter.reset();
    } else {
        body = no_body{};
    }
}

}  // namespace

std::optional<db_header> read_db_header(byte_source& source) {
    db_header header;
    read_pass pass(source);
    pass.value(header);
    if (pass.cut() || header.signature != DB_SIGNATURE) return std::nullopt;
    return header;
}

db_read read_item(byte_source& source, db_item& item) {
    std::array<char, packed_size<db_gen_header>> bytes;
    const std::size_t got = source.read(bytes);
    item.header = got == bytes.size() ? unpack<db_gen_header>(bytes.data()) : db_gen_header{};
    if (!has_layout(item.header.type)) {
        item.body = no_body{};
        // A short header was replaced by zeros, so it must be told apart before the end marker is
        // tested: 0 bytes are the end of the file, 1 to 7 a cut header.
        if (got < bytes.size()) return got == 0 ? db_read::end_of_file : db_read::cut_header;
        return item.header == db_gen_header{} ? db_read::end_marker : db_read::no_layout;
    }

    select_body(item.body, item.header.type,
                std::make_index_sequence<std::variant_size_v<db_body>>());
    read_pass pass(source);
    lay_out_body(pass, item);
    if (pass.value_missing()) drop_unread(item.body);
    // A cut array leaves its count as the file gave it, so a polyline may claim 100 points and
    // hold 40.
    return pass.cut() ? db_read::cut_body : db_read::item;
}

}  // namespace quintor
