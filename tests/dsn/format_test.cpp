/*
 * Pins down the bytes of design items: their sizes, the offsets of their fields, and what the
 * reader and the writer refuse. bytes_of turns an item into its stored form, which the tests
 * compare with sizes or raw bytes. Reading is tried from memory, where the input can be cut at any
 * length, while the writer is tried on a scratch file that is then read back.
 */
#include "dsn/format/checks.h"
#include "dsn/format/reader.h"
#include "dsn/format/writer.h"
#include "dsn/sample_items.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

std::string bytes_of(const db_item& item) {
    std::string bytes;
    append_item(bytes, item);
    return bytes;
}

TEST(Format, ItemsHaveTheirSizesAndComeBackAsTheyWent) {
    // In the order of one_of_each(), which must not have more items than this. The sizes include
    // the header of 8 bytes; a point has 32, of which 24 are its coordinates.
    const std::size_t sizes[] = {32,
                                 56,
                                 10 + 24 * 2,
                                 12 + 24 * 2,
                                 88 + 112 * 4,
                                 42,
                                 96,
                                 52 + 56 * 2,
                                 52 + 56 * 2 + 44 + 16 * 2,
                                 52 + 56 * 2 + 44 + 20 * 2,
                                 240,
                                 16 + 8 * 2,
                                 44 + 8 * 4 + 32 * 2,
                                 68 + 8 * 8 + 32 * 4};
    db_item read;
    const std::size_t* size = sizes;
    for (const db_item& item : one_of_each()) {
        SCOPED_TRACE(db_type_name(item.header.type));
        const std::string bytes = bytes_of(item);
        EXPECT_EQ(bytes.size(), *size++);
        EXPECT_TRUE(is_sound(item));

        memory_source whole(bytes);
        ASSERT_EQ(read_item(whole, read), db_read::item);
        // Writing the item that was read must give the same bytes, which spares a comparison field
        // by field.
        EXPECT_EQ(bytes_of(read), bytes);
        // Tries every cut: 7 bytes break off in the header, while 8 hold all of it and lack the
        // body.
        for (std::size_t length = 1; length < bytes.size(); ++length) {
            memory_source cut(std::string_view(bytes).substr(0, length));
            ASSERT_EQ(read_item(cut, read), length < 8 ? db_read::cut_header : db_read::cut_body);
        }
    }
}

TEST(Format, FieldsLieAtTheirOffsets) {
    // Offsets count from the start of the body, so the 8 bytes of the header are skipped.
    const auto at = [](const db_body& body, std::size_t offset, std::size_t size) {
        return bytes_of(make_item(body)).substr(8 + offset, size);
    };
    using u16 = std::uint16_t;
    nsurf_body nsurf = sample_nsurf();
    nsurf.head.bnd = 77;
    EXPECT_EQ(at(nsurf, 8, 34), raw(0.0, 1.0, 2.0, 5.0, DB_RATIONAL));
    EXPECT_EQ(at(nsurf, 56, 4), raw(77U));
    EXPECT_EQ(at(sample_surface(), 40, 24), raw(1.0, 1.0, u16{3}, u16{4}, DB_VKNOTS, u16{0}));
    EXPECT_EQ(at(sample_ncurve(), 0, 20), raw(u16{2}, u16{2}, 0.0, 1.0));
    EXPECT_EQ(at(sample_spline(), 20, 8), raw(1.0));
    // The differing values show up fields that have changed places. The part begins behind 44
    // bytes and two nodes of 56.
    EXPECT_EQ(at(sample_boundary({0, 1, 2, 3, 4, {}, 5, 6, 7, 0.5F, 8, 0.75F}), 44 + 112, 44),
              raw(u16{2}, 1U, 2U, 3U, 4U, 0.0F, 0.0F, u16{5}, 6U, u16{7}, 0.5F, u16{8}, 0.75F));
    EXPECT_EQ(at(view_record{.depth = 9, .origin = {1, 2, 3}}, 100, 40),
              raw(1.0, 9.0, 1.0, 2.0, 3.0));
    // The number of a view lies in the third and fourth bytes of the header; its two bytes differ,
    // so their order shows.
    EXPECT_EQ(bytes_of(make_item(view_record{.number = 0x0205})).substr(0, 4),
              raw(DB_VIEW, '\0', u16{0x0205}));
}

// The header claims 65535 times 65535 nodes and one follows. The reader must keep just that one
// and report the cut, not reserve room for the claim.
TEST(Format, AFalseCountCostsNoMemory) {
    const std::string bytes =
        raw(db_gen_header{DB_SURF}, db_surf{.nrows = 65535, .ncols = 65535}, db_surf_node{});
    memory_source source(bytes);
    db_item item;
    EXPECT_EQ(read_item(source, item), db_read::cut_body);
    EXPECT_EQ(std::get<surface_body>(item.body).nodes.size(), 1);
}

TEST(Format, TheWriterRefusesWhatIsNotSoundAndKnowsTheOldLayout) {
    spline_body endless = sample_spline();
    endless.nodes.back().length = HUGE_VAL;
    output_file output = output_file::scratch();
    db_writer writer(output, {.version = DB_VERSION_OLD});
    EXPECT_FALSE(writer.write(make_item(make_pline(std::vector<vec3>(db_max_count + 3)))));
    EXPECT_FALSE(writer.write(make_item(db_point{{std::nan(""), 0, 0}})));
    EXPECT_FALSE(writer.write(make_item(endless)));
    // The header says line but the body is a point.
    EXPECT_FALSE(writer.write({{DB_LINE}, db_point{}}));
    // The first item that is accepted lands at 94, so the refused ones before it have left nothing
    // in the output.
    EXPECT_EQ(writer.write(make_item(sample_surface())), 94);

    // The target is read back while the writer still exists, so buffered bytes must be out first.
    output.flush();
    const design written = read_design(test::bytes_of(output.target()));
    EXPECT_EQ(written.all<surface_body>().at(0).head.endu1, 1 + 1e-8);
}

}  // namespace
}  // namespace quintor::test
