/*
 * Turns byte strings into scratch files and back, so that tests can feed the design and toolpath
 * readers from memory and look at what the writers produce. A design is built as a plain string,
 * while a toolpath goes through an output_file whose target is then read back. The two reading
 * functions report malformed input as test failures and still return what they gathered.
 */
#include "support/files.h"

#include <gtest/gtest.h>

#include "dsn/format/reader.h"
#include "dsn/format/writer.h"
#include "platform/fatal.h"
#include "platform/overloaded.h"
#include "toolpath/format/reader.h"
#include "toolpath/format/writer.h"

namespace quintor {

std::ostream& operator<<(std::ostream& stream, const vec3& v) {
    return stream << format_text("(%.12g, %.12g, %.12g)", v.x, v.y, v.z);
}

std::ostream& operator<<(std::ostream& stream, const vec3f& v) {
    return stream << format_text("(%.7g, %.7g, %.7g)", v.x, v.y, v.z);
}

std::ostream& operator<<(std::ostream& stream, const inc_record& record) {
    stream << "code " << int{record.code} << ' ';
    // The two exact overloads win over the generic one, which leaves the other payloads to gtest's
    // printer. A record without a payload shows its code alone.
    std::visit(overloaded{[&](std::monostate /*none*/) {},
                          [&](const inc_arc& a) {
                              stream << "about " << a.centre << a.normal << " to " << a.end;
                          },
                          [&](const auto& other) { stream << testing::PrintToString(other); }},
               record.payload);
    return stream;
}

}  // namespace quintor

namespace quintor::test {

file file_holding(std::string_view bytes) {
    opened<file> scratch = file::scratch();
    QUINTOR_ASSERT(scratch && !scratch->write_at(0, bytes).error);
    return std::move(*scratch);
}

std::string bytes_of(const file& source) {
    std::string bytes(source.size(), '\0');
    // read_at tells how many bytes arrived, and the string shrinks to that, so a short read leaves
    // no padding zeros at the end.
    bytes.resize(source.read_at(0, bytes).size);
    return bytes;
}

std::string design_file(const std::vector<db_item>& items, std::uint16_t version) {
    std::string bytes = raw(db_header{DB_SIGNATURE, version, "tester", "a test part"});
    for (const db_item& item : items) append_item(bytes, item);
    return bytes;
}

design read_design(std::string_view bytes) {
    input_file input(file_holding(bytes));
    const auto header = read_db_header(input);
    EXPECT_TRUE(header) << "not a design file";
    // A bad header fails the test without stopping it: reading goes on with a default header.
    design result{header.value_or(db_header{})};
    db_reader items(input);
    while (items.next()) {
        // An item's link is its position in the file. The size before the push is the index that
        // the item is about to get, so the first one maps to 0.
        result.index_of[static_cast<db_link>(items.position())] = result.items.size();
        result.items.push_back(items.item());
    }
    EXPECT_TRUE(items.ended_well()) << "the item at " << items.position() << " is broken";
    return result;
}

std::string toolpath_file(const std::vector<inc_record>& records, const inc_header& header) {
    output_file output = output_file::scratch();
    write_inc_header(output, header);
    for (const inc_record& record : records) copy_inc_record(output, record);
    output.flush();
    return bytes_of(output.target());
}

std::vector<inc_record> read_toolpath(std::string_view bytes) {
    input_file input(file_holding(bytes));
    // Taking the whole header moves the input on to the first record. Just the signature and
    // version are compared; the other header fields are not looked at.
    EXPECT_EQ(input.take(packed_size<inc_header>).substr(0, 4), raw(INC_SIGNATURE, INC_VERSION));
    std::vector<inc_record> result;
    inc_reader records(input);
    while (auto record = records.next()) result.push_back(std::move(*record));
    EXPECT_FALSE(records.cut_short()) << "the toolpath ends inside a record";
    return result;
}

}  // namespace quintor::test
