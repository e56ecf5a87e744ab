// fstload, desload and csfload.

#include "importers/import_support.h"

namespace quintor::test {
namespace {

// The flag sits in column 48. The tests use 0 for a chain of points, 1 for a circle and x for a
// value the reader does not know.
std::string fst_head(char flag) { return format_text("%-47s%c\n", "  5", flag); }

// One flag for each point.
std::string fst_points(const std::vector<vec3>& points, std::string flags = {}) {
    // Missing flags become blanks, and the resize also guarantees that flags[i] exists for every
    // point.
    flags.resize(points.size(), ' ');
    std::string text;
    for (std::size_t first = 0; first < points.size(); first += 4) {
        std::string card;
        for (std::size_t i = first; i < std::min(first + 4, points.size()); ++i) {
            card +=
                format_text("%9.4f%9.4f%9.4f%c", points[i].x, points[i].y, points[i].z, flags[i]);
        }
        const std::size_t left = points.size() - first;
        // A point takes 28 columns, so four fill 112 and the count stands in column 120. A count
        // of 0 says that another card follows: six points give cards marked 0 and 2, and exactly
        // four give one card marked 4.
        text += format_text("%-119s%zu\n", card.c_str(), left > 4 ? 0 : left);
    }
    return text;
}

TEST(Fstload, ChainBecomesTheNaturalSpline) {
    // The third point repeats the second. A segment of no length would divide by zero in the
    // spline, so it has to be dropped, leaving five nodes and an end of 4.
    const std::vector<vec3> points = {{0, 0, 0}, {3, 4, 0}, {3, 4, 0},
                                      {4, 4, 1}, {9, 0, 2}, {9, -1, 2}};
    const imported run = run_import({"fstload"}, fst_head('0') + fst_points(points));
    EXPECT_EQ(run.header.version, 300);
    const auto spline = run.only<spline_body>();
    ASSERT_EQ(spline.nodes.size(), 5U);
    EXPECT_EQ(spline.head.end1, 4);

    // The second derivative is zero at the ends and continuous between.
    vec3 arriving;
    for (std::size_t i = 0; i < 4; ++i) {
        const db_spline_node& a = spline.nodes[i];
        const db_spline_node& b = spline.nodes[i + 1];
        const double h = vec_distance(a.p, b.p);
        const vec3 slope = (b.p - a.p) / h;
        EXPECT_DOUBLE_EQ(a.length, h);
        // From the two tangents and the chord slope, the left side is the second derivative
        // leaving node a, and `arriving` is the one with which the previous segment ended. It
        // begins at zero, so the first pass also checks the free start.
        EXPECT_THAT((6 * slope - 4 * a.t - 2 * b.t) / h, near(arriving));
        arriving = (2 * a.t + 4 * b.t - 6 * slope) / h;
    }
    EXPECT_THAT(arriving, near({}));

    const std::string there_and_back =
        fst_head('0') + fst_points({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    // By symmetry the tangent at the turning point vanishes, so code that normalizes tangents must
    // cope with a length of almost zero.
    EXPECT_THAT(run_import({"fstload"}, there_and_back).only<spline_body>().nodes[1].t,
                near({}, 1e-7));
}

TEST(Fstload, FlagsBreakTheChain) {
    std::vector<vec3> points;
    // Points on a parabola are never in line, so a polyline cannot pass for a line.
    for (double x = 1; x <= 7; ++x) points.push_back({x, x * x, 0});
    // A flag D closes the chain at its point. Another D right after it is joined by a straight
    // side, while a blank starts a new chain. So "   DDD " gives a spline through 1 to 4, straight
    // sides from 4 to 6 and the single point 7. Chains of two points are straight as well, which
    // makes " DD    " one polyline from 1 to 3.
    for (const auto& [flags, expected] : {std::pair{" DD    ", "P1-3 S4-7 "},
                                          {"D D    ", "1 L2-3 S4-7 "},
                                          {"   DDD ", "S1-4 P4-6 7 "},
                                          {"    DDD", "S1-5 P5-7 "},
                                          {"   D   ", "S1-4 S5-7 "}}) {
        // Items are noted in output order: a bare number for a point, otherwise L, P or S with the
        // x of its first and last points.
        std::string found;
        const auto note = [&found](char kind, const vec3& first, const vec3& last) {
            found += format_text("%c%g-%g ", kind, first.x, last.x);
        };
        const imported run = run_import({"fstload"}, fst_head('0') + fst_points(points, flags));
        for (const db_item& item : run.items) {
            if (auto* p = std::get_if<db_point>(&item.body)) found += format_text("%g ", p->p.x);
            if (auto* l = std::get_if<db_line>(&item.body)) note('L', l->start, l->end);
            if (auto* p = std::get_if<db_pline>(&item.body))
                note('P', p->points[0], p->points.back());
            if (auto* s = std::get_if<spline_body>(&item.body))
                note('S', s->nodes[0].p, s->nodes.back().p);
        }
        EXPECT_EQ(found, expected);
    }
}

TEST(Fstload, CircleTurnsAboutItsNormal) {
    // The fields give the centre (1, 1, 0), where the blank counts as 0, then the radius .2D1 = 2
    // with a D exponent, and a normal that points down and is not of unit length.
    const std::string head = format_text("%-47s1%10s%10s%10s%10s%10s%10s%10s\n", "  5", "1", "1.",
                                         "", ".2D1", "0", "0", "-5");
    // Seen from above the circle turns clockwise, so (3, 1) reaches (1, -1) after a quarter and
    // (1, 3) after three quarters. An end equal to the start means a full turn, not an empty arc.
    // The four points between are zeros, far off the circle, and must not matter.
    for (const auto& [end, sweep] :
         {std::pair{vec3{1, -1, 0}, pi / 2}, {vec3{1, 3, 0}, 1.5 * pi}, {vec3{3, 1, 0}, two_pi}}) {
        const auto arc =
            run_import({"fstload"}, head + fst_points({{3, 1, 0}, {}, {}, {}, {}, end}))
                .only<db_arc>();
        EXPECT_NEAR(arc.angle, sweep, 1e-12);
        EXPECT_THAT(arc_end_point(arc, true), near(end));
    }
}

TEST(Fstload, ReadsHeadersAndSkipsSurfaceData) {
    // Two equal points collapse into one, so the chain comes out as a point.
    const std::string point = fst_points({{1, 2, 3}, {1, 2, 3}});
    const imported run = run_import(
        {"fstload"}, format_text("%-32sTitle\n%-38s1 2\n*\n", "*", "*") + "100\n105\n" + point +
                         "200\n1.5 2.5\n$$\n -1\n" + format_text("*\n%-38s7\n", "* LATER") +
                         "305\n" + fst_head('x') + point + "$$\n300\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.header.author.str(), " NO AUTHOR");
    EXPECT_EQ(run.header.title.str(), "Title\n");
    ASSERT_THAT(run.types(), ElementsAre(DB_LAYER, DB_POINT, DB_LAYER, DB_POINT));
    EXPECT_EQ(run.items[1].header.layer, 12);
    EXPECT_EQ(run.all<db_layer>()[1].name.str(), "fst layer 7");
    EXPECT_THAT(run.out, StartsWith("WARNING: FILE has more than one header."));
    EXPECT_THAT(run.out, HasSubstr("Error on line 13 \n No preceding Surface Header.\n"));
    EXPECT_THAT(run.out, HasSubstr("WARNING: Circle flag in line 14 has unknown value.\n"));
}

// Point k is (k, 2k, 3k).
std::string des_record(int count, int flag) {
    // The count ends in column 29 and the flag is in column 33. Flag 1 doubles the points, so a
    // count of 3 writes six; a count of 0 or less writes none.
    std::string text = format_text("%-26s%3d   %d", "L", count, flag);
    for (int k = 0; k < count * (1 + flag); ++k) {
        // A point takes 24 columns in fields of eight, three points to a line. The break goes in
        // front of each third point, so the head line also ends only when a point follows.
        text += format_text("%s%8d%8.2f%6dD0", k % 3 == 0 ? "\n" : "", k, 2.0 * k, 3 * k);
    }
    return text + "\n";
}

TEST(Desload, RecordsBecomePolylinesAndLines) {
    // X would be an unknown flag, but the * before it has already ended the reading, so the run
    // succeeds.
    const imported run =
        run_import({"desload"}, "DES\n" + des_record(4, 0) + des_record(0, 0) + des_record(3, 1) +
                                    des_record(2, 1) + "*\nX\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_THAT(run.types(), ElementsAre(DB_LAYER, DB_PLINE, DB_PLINE, DB_LINE, DB_LINE, DB_LINE,
                                         DB_LINE, DB_LINE, DB_LINE));
    const auto p = [](double k) { return vec3{k, 2 * k, 3 * k}; };
    EXPECT_THAT(run.all<db_pline>()[0].points, ElementsAre(p(0), p(1), p(2), p(3)));
    // With flag 1 the points come in pairs. The first of each pair, 0, 2 and 4, form the polyline,
    // and each pair gives a line of its own.
    EXPECT_THAT(run.all<db_pline>()[1].points, ElementsAre(p(0), p(2), p(4)));
    std::string lines;
    for (const db_line& l : run.all<db_line>()) lines += format_text("%g-%g ", l.start.x, l.end.x);
    // The last record has only two pairs, so its polyline through 0 and 2 is written as a line,
    // ahead of the pairs 0-1 and 2-3.
    EXPECT_EQ(lines, "0-1 2-3 4-5 0-2 0-1 2-3 ");

    std::string odd_flag = des_record(2, 0);
    // Index 32 is the flag's column. A 7 there is read like a 0, giving one line from two points.
    odd_flag[32] = '7';
    EXPECT_EQ(run_import({"desload"}, "DES\n" + odd_flag).only<db_line>().end, p(1));
}

TEST(Desload, TakesWhatTheHeadingHas) {
    // The author's name starts in column 20 of the second line, hence the nineteen dots.
    const std::string by = std::string(19, '.') + "Somebody\n";
    // A heading may stop early, since the first record ends it and what has not been read keeps
    // its default. The title is taken from the third line, and further lines before the record are
    // passed over.
    for (const auto& [heading, texts] :
         {std::pair<std::string, const char*>{"1\n", " NO AUTHOR | NO TITLE "},
          {"1\n" + by, "Somebody| NO TITLE "},
          {"1\n\nDoor\nmore\n", " NO AUTHOR|Door"}}) {
        const imported run = run_import({"desload"}, heading + des_record(2, 0));
        EXPECT_EQ(run.header.author.str() + "|" + run.header.title.str(), texts);
        EXPECT_THAT(run.types(), ElementsAre(DB_LAYER, DB_LINE));
    }
    // An end mark found while still in the heading stops the import, so the record after it is not
    // read.
    EXPECT_THAT(run_import({"desload"}, "1\n2\n3\n*END\n" + des_record(2, 0)).items, IsEmpty());
}

std::string csf_points(const std::vector<vec3>& points) {
    std::string text;
    // Eleven decimals leave the rounding well below the 1e-9 allowed for the arc's angle.
    for (const vec3& p : points) text += format_text("  %15.11f%15.11f%15.11f\n", p.x, p.y, p.z);
    return text;
}

TEST(Csfload, ArcPassesItsSecondPoint) {
    // The normal and start direction are unit vectors at right angles, since 2 * 1 - 1 * 2 = 0,
    // and tilted so that no coordinate plane can give the right answer by luck.
    const db_arc made{{1, 2, 3}, vec3{2, -1, 2} / 3, vec3{1, 2, 0} / std::sqrt(5), 0, 4};
    const auto arc_of = [&made](double via, double end) {
        // The file's order is start, a point on the way, end and centre.
        const std::string points = csf_points(
            {arc_point(made, 0), arc_point(made, via), arc_point(made, end), made.center});
        return run_import({"csfload"}, "\n\n\n*C\n   1 1\n\n  4\n" + points).only<db_arc>();
    };
    // The way round has to follow from the second point. With the second point at pi it is
    // opposite the start and fixes no plane, so the end has to; with the end at pi it is the other
    // way about. At 4 the second point is past half a turn, where start cross second points
    // against the normal. An end at two_pi is a full circle.
    for (const auto& [via, end] :
         {std::pair{0.5, 1.0}, {1.0, pi}, {2.0, 5.0}, {pi, 4.0}, {4.0, 5.0}, {1.0, two_pi}}) {
        const db_arc arc = arc_of(via, end);
        EXPECT_THAT(arc_point(arc, via), near(arc_point(made, via))) << via;
        EXPECT_THAT(arc.normal, near(made.normal)) << via;
        EXPECT_NEAR(arc.angle, end, 1e-9) << via;
    }
    // Start, second point and centre are in line and the end repeats the start, so nothing fixes a
    // plane. The arc then falls back to a normal along z and a full turn.
    const db_arc without_plane = arc_of(pi, two_pi);
    EXPECT_THAT(without_plane.normal, near({0, 0, 1}));
    EXPECT_EQ(without_plane.angle, two_pi);
}

TEST(Csfload, ReadsSetsColoursAndLayers) {
    const std::string two = csf_points({{1, 0, 0}, {2, 0, 0}});
    const std::string circle = csf_points({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}});
    // The x in the colour field and the ? in the layer field are warned about and replaced by the
    // value in force: colour 1 from -c1, then layer 12 from the set before. The *X after *END must
    // not be reached, or the run would fail on an unknown entity.
    const imported run = run_import(
        {"csfload", "-c1"},
        format_text("Me\n%-40s0123456789ABCDxx\n\n", "Title") + "*L\n   x12\n\n" + two +
            "*S\n   2 ?\n\n T\n\nT\n\n\n\n\n\n T\n\n\n\n\n V\n  1\n\n V\n  5\n" + two + " E\n" +
            " V\n 17\n B\n" + two + two + " B\n C\n  1\n" + circle + " C1\n" + circle +
            csf_points({{5, 5, 5}}) + "*P\n   9 3\n\n" + csf_points({{1, 2, 3}}) + "*END\n*X\n");
    EXPECT_EQ(run.status, 0) << run.out;
    // Of the second heading line, the first 40 columns and the fourteen characters after them are
    // kept, and the trailing xx is dropped.
    EXPECT_EQ(run.header.title.str(), format_text("%-40s Id 0123456789ABCD", "Title"));
    EXPECT_THAT(run.types(), ElementsAre(DB_LAYER, DB_LINE, DB_PLINE, DB_ARC, DB_ARC, DB_POINT,
                                         DB_LAYER, DB_POINT));
    std::string looks;
    for (const db_item& item : run.items) {
        // Colour before layer. A Layer item appears only where the layer changes, so the second
        // set, which keeps layer 12, adds none.
        looks += format_text("%d/%d ", item.header.color, item.header.layer);
    }
    // A Layer item keeps the colour digit, which its items show through the colour table.
    EXPECT_EQ(looks, "1/12 9/12 4/12 4/12 4/12 4/12 9/3 9/3 ");
    EXPECT_EQ(run.all<db_line>().at(0).end, (vec3{2, 0, 0}));
    EXPECT_EQ(run.out,
              "WARNING: Character in color field at line 5\t\t\t  Defaulting to previous color \n"
              "WARNING: Character in layer field at line 10\t\t\t  Defaulting to previous layer\n");
}

TEST(CardFormats, AFaultFailsTheRunAndKeepsWhatCameBefore) {
    const std::map<std::string, std::string> good = {
        {"fstload", fst_head('0') + fst_points({{1, 2, 3}})},
        {"desload", "DES\n" + des_record(2, 0)},
        {"csfload", "\n\n\n*P\n   1 1\n\n" + csf_points({{1, 2, 3}})}};
    // The 33 columns of the head and its line break, announcing two points that each case then
    // supplies badly or not at all.
    const std::string line_head = des_record(2, 0).substr(0, 34);
    // A card holds at most four points, so a count of 5 is refused, and a 0 promises another card
    // that does not come. The widths matter for desload: two points need 48 columns, so text set
    // to that width lands in the last field, and a line of 40 columns stops before it. The 1E9 is
    // a proper number, yet its line is left out and the run still fails.
    const std::vector<std::array<std::string, 3>> cases = {
        {"fstload", "300\n", "ERROR:   Illegal class type on line 3 .EXITING.\n"},
        {"fstload", "105\n", "Illegal class type on line 3"},
        {"fstload", "5.0\n", "ERROR: Class code of line 3. EXITING\n"},
        {"fstload", fst_head('0') + format_text("%-119s1\n", "1x"), "Class code of line 4"},
        {"fstload", fst_head('0') + format_text("%120d\n", 5), "Point count of line 4"},
        {"fstload", fst_head('0') + format_text("%120d\n", 0), "ends inside a record at line 4"},
        {"desload", "X\n", "ERROR: Unknown flag at beginning of line 4. Exiting\n"},
        {"desload", des_record(3, 2), "number field at line 4"},
        {"desload", des_record(-1, 0), "ERROR: Character in the number field at line 4. EXITING\n"},
        {"desload", line_head + format_text("%48s\n", "0x10"), "number field at line 5"},
        {"desload", line_head + format_text("%48s\n", "1.2.3"), "number field at line 5"},
        {"desload", line_head + format_text("%40s\n", "1"), "number field at line 5"},
        {"desload", line_head + format_text("%46s", "12"), "ends inside a record"},
        {"desload", line_head.substr(0, 28), "ends inside a record at line 4"},
        {"desload", line_head + "*END\n", "ends inside a record"},
        {"desload", line_head + format_text("%48s\n", "1E9"), "Line left out"},
        {"csfload", "*P\n   1 2\n\n  1x\n", "Invalid character in the number field at line 11"},
        {"csfload", "*Q\n", "ERROR: Unknown entity at line 8. EXITING\n"},
        {"csfload", "*S\n   1 2\n\n Q\n", "Unknown sub entity in the Set at line 11. Exiting."},
        {"csfload", "*S\n   1 2\n\n V\n -3\n", "at line 12 of the Vector section"},
        {"csfload", "*L\n   1 2\n\n" + csf_points({{1, 2, 3}}), "ends inside a record"},
    };
    for (const auto& [program, text, message] : cases) {
        SCOPED_TRACE(program + ": " + text);
        const imported run = run_import({program}, good.at(program) + text);
        EXPECT_EQ(run.status, 1);
        // Both streams are searched because some messages go to the output and others to the error
        // stream.
        EXPECT_THAT(run.out + run.err, HasSubstr(message));
        // The bytes must equal those of the good part alone: earlier items are written, and
        // nothing of the faulty record slips in, not even points read before the fault.
        EXPECT_EQ(run.bytes, run_import({program}, good.at(program)).bytes);
    }
}

}  // namespace
}  // namespace quintor::test
