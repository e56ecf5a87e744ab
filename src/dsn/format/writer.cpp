/*
 * Turns items into the bytes of a design file. append_item packs the header, then lets
 * lay_out_body drive a write_pass through the body, so the layout decides the order of the bytes.
 * db_writer puts the file header out on construction, then gathers each item in bytes_ and hands
 * it over in one write.
 */
#include "dsn/format/writer.h"

#include "dsn/format/checks.h"
#include "dsn/format/layout.h"
#include "platform/fatal.h"
#include "platform/numbers.h"

namespace quintor {
namespace {

struct write_pass {
    std::string& bytes;

    void value(const auto& field) { bytes += as_view(pack(field)); }

    template <class T>
    void array(const std::vector<T>& values, std::size_t count, std::size_t size) {
        static_assert(sizeof(T) == packed_size<T>);
        QUINTOR_ASSERT(values.size() == count);
        if (size == sizeof(T)) {
            bytes.append(reinterpret_cast<const char*>(values.data()), count * size);
        } else {
            // Where the layout's element is shorter than T, just the first `size` bytes of each
            // value go out.
            for (const T& v : values) bytes.append(reinterpret_cast<const char*>(&v), size);
        }
    }

    static bool block(const auto& part, bool present) {
        QUINTOR_ASSERT(part.has_value() == present);
        return present;
    }
};

}  // namespace

void append_item(std::string& bytes, const db_item& item) {
    write_pass pass{bytes};
    pass.value(item.header);
    lay_out_body(pass, item);
}

db_writer::db_writer(output_file& output, const db_header& header)
    : output_(output), header_(header) {
    output_.write(as_view(pack(header_)));
}

std::optional<db_link> db_writer::write(db_item item) {
    if (!is_sound(item)) return std::nullopt;
    // `item` is this function's own copy, so the caller's head keeps its layout.
    if (header_.version < DB_VERSION) {
        if (auto* surface = std::get_if<surface_body>(&item.body)) set_old_layout(surface->head);
        if (auto* spline = std::get_if<spline_body>(&item.body)) set_old_layout(spline->head);
    }
    // The link is where the item starts, so it must be taken before copy() moves the position.
    const auto link = fit<db_link>(output_.position());
    if (!link) fatal("Error writing %s: too large for a design file\n", output_.name().c_str());
    copy(item);
    return link;
}

void db_writer::copy(const db_item& item) {
    bytes_.clear();
    append_item(bytes_, item);
    output_.write(bytes_);
}

void db_writer::rewrite_header(const db_header& header) {
    header_ = header;
    output_.write_at(0, as_view(pack(header_)));
}

}  // namespace quintor
