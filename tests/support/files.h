// Small input files as bytes, and output files as values.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dsn/format/items.h"
#include "platform/file.h"
#include "toolpath/format/records.h"

namespace quintor {

// For the messages of failed expectations.
std::ostream& operator<<(std::ostream& stream, const vec3& v);
std::ostream& operator<<(std::ostream& stream, const vec3f& v);
std::ostream& operator<<(std::ostream& stream, const inc_record& record);

}  // namespace quintor

namespace quintor::test {

// An anonymous file with these bytes, at its start; and all the bytes of an open file.
file file_holding(std::string_view bytes);
std::string bytes_of(const file& source);

// The values side by side as a file holds them: raw(std::uint16_t{3}, 1.5).
std::string raw(const auto&... values) {
    return (std::string() + ... + std::string(as_view(pack(values))));
}

std::string design_file(const std::vector<db_item>& items, std::uint16_t version = DB_VERSION);

struct design {
    db_header header;
    std::vector<db_item> items;
    std::map<db_link, std::size_t> index_of;  // in items, by link

    const db_item& at(db_link link) const { return items.at(index_of.at(link)); }

    // The bodies of one kind, in order, without the deleted ones.
    template <class Body>
    std::vector<Body> all() const {
        std::vector<Body> bodies;
        for (const db_item& item : items) {
            const Body* body = std::get_if<Body>(&item.body);
            if (body != nullptr && !item.deleted()) bodies.push_back(*body);
        }
        return bodies;
    }
};

// Fails the test unless the bytes are a header and whole items.
design read_design(std::string_view bytes);

std::string toolpath_file(const std::vector<inc_record>& records, const inc_header& header = {});

// Fails the test unless the bytes are a header and whole records.
std::vector<inc_record> read_toolpath(std::string_view bytes);

}  // namespace quintor::test
