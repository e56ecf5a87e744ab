/*
 * Holds the toolpath format to literal bytes: records are written and compared with bytes spelled
 * out by raw, and such bytes are read back through read_toolpath or inc_reader into equal records.
 * A record is a code byte, a count byte in 16-bit words, then the payload. The last two tests turn
 * to geometry: rotations about an axis, and an arc carried from a view's frame into the world.
 */
#include "support/matchers.h"
#include "toolpath/format/incgeom.h"
#include "toolpath/format/reader.h"
#include "toolpath/format/writer.h"

namespace quintor::test {
namespace {

using i16 = std::int16_t;

// The file header takes the first 94 bytes, so what remains is the record alone.
std::string record_bytes(const inc_record& record) { return toolpath_file({record}).substr(94); }

TEST(Records, PaddedPayloadsLieAtTheirOffsets) {
    // The cutter's four floats and two single bytes make 18 bytes, a count of 9. The lathe cutter
    // has 16 + 2 + 8 + 4 + 4 = 34 bytes, a count of 17 (0x11); its last float lies at payload
    // offset 26, not a multiple of 4, where a naturally aligned struct would not put it.
    const std::pair<inc_record, std::string> cases[] = {
        {{INC_CUTTER, inc_cutter{1, 2, 3, 4, inc_tool_flags::of(tool_kind::drill, 7, false), 9}},
         raw('\x07', '\x09', 1.0F, 2.0F, 3.0F, 4.0F, '\x1e', '\x09')},
        {{INC_LATHE_CUTTER, inc_lathe_cutter{1, 2, 3, 4, {0x21}, 5, 6, 7, 8, 0, 9}},
         raw('\x09', '\x11', 1.0F, 2.0F, 3.0F, 4.0F, '\x21', '\x05', i16{6}, i16{7}, i16{8}, i16{0},
             9.0F, 0)},
        {{INC_DRILL_CYCLE, inc_drill_cycle{drill_cycle_kind::tap, 1, 2, 3, 4, 5, 6, 7, 8}},
         raw('\x51', '\x11', i16{2}, 1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F, 7.0F, 8.0F)},
        {{INC_THREAD, inc_thread{1, 2, 3, 4, 5, 6, 7, 8}},
         raw('\x54', '\x15', i16{1}, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F, i16{7}, i16{8}, 0.0, 0.0)},
        {{INC_ROTARY, inc_rotary{rotary_mode::wrapped, 3, {1, 2, 3}, {4, 5, 6}}},
         raw('\xcf', '\x1a', i16{2}, i16{3}, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0)},
        {{INC_END_OF_FILE, std::monostate{}}, raw('\xff', '\0')},
    };
    for (const auto& [record, bytes] : cases) {
        EXPECT_EQ(record_bytes(record), bytes) << record;
        EXPECT_THAT(read_toolpath(toolpath_file({}) + bytes), ElementsAre(record));
    }
}

TEST(Records, ACutRecordIsNeverHandedOut) {
    for (const inc_record& record : {inc_record{INC_ARC_CW, inc_arc{}}, {INC_COMMENT, "text"}}) {
        const std::string bytes = record_bytes(record);
        // Starts at 1 because a file that ends between records is a whole one, not cut short.
        for (std::size_t length = 1; length < bytes.size(); ++length) {
            input_file input(file_holding(bytes.substr(0, length)));
            inc_reader records(input);
            EXPECT_FALSE(records.next());
            EXPECT_TRUE(records.cut_short());
        }
    }
}

// Every program reads a known code with the size of its payload, whatever `nwords` says.
TEST(Records, AKnownCodeHasItsOwnLength) {
    // The feed rate claims 3 words, 6 bytes, but only its 4-byte float is consumed; the rapid
    // claims none, yet its 12 bytes are read. Code 0x63 is unknown, so there the count decides: 1
    // word, "ab".
    const std::string file = raw(INC_FEED_RATE, '\x03', 5.0F, INC_MULTI_ON, '\0', INC_RAPID, '\0',
                                 1.0F, 2.0F, 3.0F, '\x63', '\x01', 'a', 'b');
    input_file input(file_holding(file));
    inc_reader records(input);
    EXPECT_EQ(records.next(), (inc_record{INC_FEED_RATE, 5.0F}));
    // next_bytes hands out the record with its two head bytes and moves on just as next does.
    EXPECT_EQ(records.next_bytes(), std::string_view(raw(INC_MULTI_ON, '\0')));
    EXPECT_EQ(records.next(), (inc_record{INC_RAPID, vec3f{1, 2, 3}}));
    EXPECT_EQ(records.next(), (inc_record{static_cast<inc_code>(0x63), std::string("ab")}));
    EXPECT_FALSE(records.next());
    EXPECT_FALSE(records.cut_short());
}

TEST(Records, TextsAreSplitAndPadded) {
    const std::string eighty(80, 'x');
    output_file output = output_file::scratch();
    for (const std::string& statement :
         {"PPRINT/" + eighty, eighty + "y", std::string("PPRINT/")}) {
        // The "PPRINT/" prefix is not stored. 81 characters give a full record of 80 and one
        // holding "y" and a zero byte, since counts are in whole words; an empty text still gives
        // a record with count 0.
        write_text_records(output, INC_COMMENT, statement);
    }
    // The refused hole must leave no bytes behind, which the comparison below would show.
    EXPECT_THAT(exit_message([&] {
                    write_inc_record(output, {INC_HOLE, inc_hole{{}, HUGE_VALF}});
                }),
                HasSubstr("out of range"));
    output.flush();
    const std::string full = raw(INC_COMMENT, '\x28') + eighty;
    EXPECT_EQ(bytes_of(output.target()),
              full + full + raw(INC_COMMENT, '\x01', 'y', '\0', INC_COMMENT, '\0'));
}

TEST(Affine, RotatesAboutAnyAxis) {
    const vec3 base{1, 2, 3};
    // The axis need not have unit length, and a negated one reverses the turn. A third of a turn
    // about (1, 1, 1) takes X to Y.
    const struct {
        vec3 axis;
        double angle;
        vec3 from, to;
    } cases[] = {
        {{0, 0, 1}, pi / 2, {1, 0, 0}, {0, 1, 0}},
        {{2, 0, 0}, pi / 2, {0, 1, 0}, {0, 0, 1}},
        {{-1, 0, 0}, pi / 2, {0, 1, 0}, {0, 0, -1}},
        {{1, 1, 1}, two_pi / 3, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        const affine_matrix m = affine_rotate_about_axis(c.axis, base, c.angle);
        EXPECT_THAT(affine_apply(base + c.from, m), near(base + c.to));
        EXPECT_THAT(affine_apply(c.from, m, apply_as::direction), near(c.to));
        EXPECT_THAT(affine_apply(base + c.to, affine_invert_rigid(m)), near(base + c.from));
        EXPECT_THAT(affine_unapply_f(vec3_to_vec3f(base + c.to), m), near(base + c.from, 1e-6));
        // The axis ends up along +Z with its length kept and base at the origin: (2, 0, 0) gives
        // (0, 0, 2).
        EXPECT_THAT(affine_apply(base + c.axis, affine_axis_to_z(c.axis, base).to_z),
                    near({0, 0, vec_length(c.axis)}));
    }
}

TEST(Incgeom, AViewsFramePutsPointsWhereItsMatrixDoes) {
    const affine_matrix view{standard_views[6], {3, 4, 0}};
    const view_record frame = frame_from_inc_view(view);
    // The arc ends at the view's origin, so its end must land on the translation alone, while the
    // normal is turned but not shifted.
    const inc_arc_d arc = inc_arc_to_world({{1, 2, 3}, {0, 0, 1}, {0, 0, 0}, 7}, frame);
    EXPECT_THAT(arc.centre, near(affine_apply({1, 2, 3}, view)));
    EXPECT_THAT(arc.normal, near(view.r[2]));
    EXPECT_THAT(arc.end, near(view.t));
    // 5 is the length of the translation (3, 4, 0).
    EXPECT_EQ(frame.depth, 5);
}

}  // namespace
}  // namespace quintor::test
