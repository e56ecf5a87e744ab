/*
 * Prints the body of one design item as text. list_body visits the body with a lister, which has
 * an overload for each kind of item. The overloads send patterns through show or always, and fill
 * puts the values in place of the marks; show is silent in quiet mode, always is not. Array loops
 * go by the values present, so a body that was cut short is listed as far as it reaches.
 */
#include "dsn/listing.h"

#include <algorithm>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/numbers.h"

namespace quintor {
namespace {

// Flags are printed in this order. Each name brings its own leading blank, because the names are
// strung together behind "Flags 0:".
constexpr std::array<std::pair<std::uint16_t, const char*>, 6> side_flag_names = {{
    {INTER_CHK, " Inter_Chk"},
    {INTER_LAST, " Last"},
    {INTER_DIR, " Dir"},
    {INTER_EXTEND, " Extend"},
    {INTER_CLOSE, " Close"},
    {INTER_SIDE, " Side"},
}};

// As much of row `row` as the values reach.
template <class T>
std::span<const T> row_of(const std::vector<T>& values, std::size_t row, std::size_t length) {
    // Both limits are needed for a cut array. With 10 values and rows of 4, row 2 starts at 8 and
    // gets min(4, 2) = 2 values; row 3 would start at 12, is held at 10 and comes out empty
    // instead of out of range.
    const std::size_t first = std::min(row * length, values.size());
    return std::span(values).subspan(first, std::min(length, values.size() - first));
}

// Made for one body and used once. `position` is where that item stands in the file, and it is
// printed as the item's own link, so that links held by other items can be matched with it.
class lister {
public:
    lister(output_file& out, const listing_style& style, std::uint64_t position)
        : out_(out), style_(style), position_(position) {}

    void operator()(const db_point& point) { show("Point X = # Y = #\tZ = #\n", point.p); }

    void operator()(const db_line& line) {
        show("Line X1 = # Y1 = # Z1 = #\n", line.start);
        show("     X2 = # Y2 = # Z2 = #\n", line.end);
    }

    void operator()(const db_pline& pline) {
        always("Pline n = #\n", pline.n);
        // Goes by the size of the array and not by n, which may promise more points than a cut
        // body holds.
        for (std::size_t i = 0; i < pline.points.size(); ++i) {
            show("Pline # ", i);
            (*this)(db_point{pline.points[i]});
        }
    }

    void operator()(const db_lmesh& mesh) {
        // Widened before the multiplication, so that the product is not limited to the type of the
        // counts.
        always("Lmesh n = # rows = # cols = # \n", std::size_t{mesh.rows} * mesh.cols, mesh.rows,
               mesh.cols);
        for (std::size_t row = 0; row < mesh.rows; ++row) {
            const auto points = row_of(mesh.points, row, mesh.cols);
            // The first row without points ends the list, as the array has run out. A mesh of no
            // columns has nothing but empty rows, and there each row still gets its heading.
            if (points.empty() && mesh.cols > 0) break;
            always("Lmesh row = #\n", row);
            for (std::size_t column = 0; column < points.size(); ++column) {
                always(" col = # ", column);
                (*this)(db_point{points[column]});
            }
        }
    }

    void operator()(const surface_body& surface) {
        const db_surf& head = surface.head;
        show("Surf n = # cols = # rows = # \n", std::size_t{head.nrows} * head.ncols, head.ncols,
             head.nrows);
        limits(head);
        if (!style_.old_layout) {
            display_counts(head.display());
            display_modes(head.display().flag1);
        }
        links(head.bnd);
        for (std::size_t i = 0; i < surface.nodes.size(); ++i) {
            const db_surf_node& node = surface.nodes[i];
            // The position runs through the whole grid in stored order; it does not start again
            // with each row.
            show("Surf position = #\n", i);
            show("     Xp = # Yp = # Zp = #\n", node.p);
            show("     Xu = # Yu = # Zu = #\n", node.u);
            show("     Xv = # Yv = # Zv = #\n", node.v);
            show("     Xuv= # Yuv= # Zuv= #\n", node.uv);
            show("     hu = # hv = #\n", node.hu, node.hv);
        }
    }

    void operator()(const db_layer& layer) { show("Layer Name = #\n", layer.name.str()); }

    void operator()(const db_arc& arc) {
        show("ARC cx = # cy = # cz = #\n", arc.center);
        show("    nx = # ny = # nz = #\n", arc.normal);
        show("    bx = # by = # bz = #\n", arc.start_dir);
        show("    angle = # radius = #\n", arc.angle, arc.radius);
    }

    void operator()(const spline_body& spline) {
        show("Spline npts = #\n", spline.head.npts);
        show("Spline link = #  bnd = #\n", position_, spline.head.bnd);
        show("Spline start  = # end  = #\n", spline.head.start, spline.head.end);
        for (const db_spline_node& node : spline.nodes) {
            show("Spline Xp = # Yp = # Zp = #\n", node.p);
            show("       Xt = # Yt = # Zt = #\n", node.t);
            show("       Length = #\n", node.length);
        }
        if (spline.inter) {
            inter_head(spline.inter->head);
            inter_records(*spline.inter);
        }
    }

    void operator()(const view_record& view) {
        // Needed because the matrix lines below go straight to out_, past the quiet test in show.
        if (style_.quiet) return;
        show("View Name = #\n", view.name.str());
        show("Local Zero: x = #, y = #, z = #\n", view.origin);
        // Matrices get one decimal more than the style asks for, 6 for a precision of 5, and no
        // fixed width. That is why they are not printed with '#', which would apply the style's
        // own numbers.
        const int p = style_.precision + 1;
        show("View Mat -> 3\n");
        for (const vec3& r : view.matrix) out_.print("%.*f %.*f %.*f\n", p, r.x, p, r.y, p, r.z);
        show("View Mat -> 4\n");
        for (const auto& r : view.display_matrix) {
            out_.print("%.*f %.*f %.*f %.*f\n", p, r[0], p, r[1], p, r[2], p, r[3]);
        }
    }

    void operator()(const composite_body& composite) {
        show("Surface union list link = #, nmax = #,  n = # \n", position_, composite.head.nmax,
             composite.head.n);
        // Taken as row 0 of length n, this is the first n entries, or fewer when the array is
        // shorter. Entries past n are not listed, even if the array has them.
        for (const db_comp_entry& entry : row_of(composite.entries, 0, composite.head.n)) {
            show(" Surface link = #,  Inter link = # \n", entry.surf, entry.inter);
        }
    }

    void operator()(const ncurve_body& curve) {
        show("NCurve  npts = #\n       order = #\n", curve.head.npts, curve.head.order);
        show("      startu = #\n        endu = #\n", curve.head.startu, curve.head.endu);
        show("Knot values = \n");
        six_to_a_line(curve.knots);
        coefficients(curve.points);
        show("Weights = \n");
        six_to_a_line(curve.weights);
    }

    void operator()(const nsurf_body& surface) {
        const db_nsurf& head = surface.head;
        show("NSurf nptsu = #\n     orderu = #\n", head.nptsu, head.orderu);
        show("      nptsv = #\n     orderv = #\n", head.nptsv, head.orderv);
        limits(head);
        display_counts(head);
        show("   rational = #\n", (head.flag1 & DB_RATIONAL) != 0 ? 1 : 0);
        display_modes(head.flag1);
        links(head.bnd);
        show("Knot values u = \n");
        six_to_a_line(surface.uknots);
        always("Knot values v = \n");
        six_to_a_line(surface.vknots);
        // The points lie in nptsv rows of nptsu each, so row r starts at r * nptsu. A row beyond
        // the end of a cut array still prints its heading, with no points under it.
        for (std::size_t row = 0; row < head.nptsv; ++row) {
            coefficients(row_of(surface.points, row, head.nptsu));
        }
        for (std::size_t row = 0; row < head.nptsv; ++row) {
            always("Weights = \n");
            six_to_a_line(row_of(surface.weights, row, head.nptsu));
            show("\n");
        }
        show("\n");
    }

    void operator()(no_body /*none*/) {}
    // std::visit needs an overload for every alternative of the body, so the empty ones have
    // theirs too.
    void operator()(no_tool_body /*none*/) {}

private:
    // A template, because the heads of both surface kinds name these fields alike without sharing
    // a type.
    void limits(const auto& head) {
        show("     startu = #\n       endu = #\n", head.startu, head.endu);
        show("     startv = #\n       endv = #\n", head.startv, head.endv);
    }

    void display_counts(const auto& head) {
        show("         mu = #\n         mv = #\n", head.mu, head.mv);
    }

    // Each direction has its own bit: set, the display follows the knots; clear, it follows the
    // count mu or mv.
    void display_modes(std::uint16_t flag1) {
        show("  Display u = #\n", (flag1 & DB_UKNOTS) != 0 ? "use knots" : "use mu");
        show("  Display v = #\n", (flag1 & DB_VKNOTS) != 0 ? "use knots" : "use mv");
    }

    void links(db_link bnd) { show("Spline bnd = #\nSurface link = #\n", bnd, position_); }

    void inter_head(const db_inter& inter) {
        show("Spline intersect n = #  - Spline bnd = #\n", inter.n, inter.bnd);
        for (const int side : {0, 1}) {
            show("Spline intersect surface link # = #, next # = #\n", side, inter.surf(side), side,
                 inter.next(side));
        }
        for (const int side : {0, 1}) {
            show("Flags  #:", side);
            for (const auto& [flag, name] : side_flag_names) {
                if (inter.has(side, flag)) show(name);
            }
            show("\n");
        }
        show("Spline limits : start index = #  dist = #\n", inter.start_index, inter.start_dist);
        show("Spline limits :   end index = #  dist = #\n", inter.end_index, inter.end_dist);
    }

    void inter_records(const inter_block& inter) {
        // The record number is printed directly to out_, so quiet mode has to be handled here and
        // not left to show.
        if (style_.quiet) return;
        const bool with_t = (inter.head.flags & DB_INTER_PARAM) != 0;
        // The '#' at the end of both heading lines takes the title of the third column, or an
        // empty text when the records carry no curve parameter. It must agree with the test on
        // with_t in the loop.
        show("no.           Surface 0                      Surface 1#\n",
             with_t ? "                Curve" : "");
        show("---   ---------------------------   ---------------------------#\n",
             with_t ? "   -------------" : "");
        for (std::size_t i = 0; i < inter.records.size(); ++i) {
            const db_inter_uv& r = inter.records[i];
            out_.print("%3zu", i);
            show("   u =# v =#   u =# v =#", r.uv0[0], r.uv0[1], r.uv1[0], r.uv1[1]);
            if (with_t) show("   u =#", r.t);
            show("\n");
        }
    }

    void six_to_a_line(std::span<const double> values) {
        // The sixth value of a line, i = 5, 11 and so on, brings the line end. The closing show
        // ends a part-filled line, so 7 values take two lines, while exactly 6 are followed by a
        // blank one.
        for (std::size_t i = 0; i < values.size(); ++i) show(i % 6 == 5 ? "# \n" : "# ", values[i]);
        show("\n");
    }

    void coefficients(std::span<const vec3> points) {
        show("Coefficients = \n");
        for (const vec3& point : points) show("  (#,#,#)\n", point);
    }

    // Each '#' of the pattern stands for the next value; a vec3 fills three.
    void always(std::string_view pattern, const auto&... values) {
        // text_ is a buffer kept between calls, so it must be emptied first. The fold runs from
        // left to right, and each fill cuts the used part off `pattern`; what is left after the
        // last value is the tail that is written below.
        text_.clear();
        (fill(pattern, values), ...);
        out_.write(text_ += pattern);
    }

    void show(std::string_view pattern, const auto&... values) {
        if (!style_.quiet) always(pattern, values...);
    }

    // Chosen over the template for a vec3; the three calls inside go to the template with a
    // double.
    void fill(std::string_view& pattern, const vec3& v) {
        for (const double coordinate : {v.x, v.y, v.z}) fill(pattern, coordinate);
    }

    template <class T>
    void fill(std::string_view& pattern, const T& value) {
        // There must be a mark for each value. Without one, find gives npos, the whole rest is
        // copied, and npos + 1 wraps to 0, so nothing is removed and that text appears twice. For
        // "Layer Name = #\n" the text up to the mark is copied, the name follows, and "\n" remains
        // in the pattern.
        const std::size_t mark = pattern.find('#');
        text_ += pattern.substr(0, mark);
        pattern.remove_prefix(mark + 1);
        if constexpr (std::is_floating_point_v<T>) {
            append_fixed(text_, value, style_.precision, style_.width);
        } else if constexpr (std::is_integral_v<T>) {
            append_integer(text_, static_cast<std::int64_t>(value));
        } else {
            text_ += value;
        }
    }

    output_file& out_;
    // Held by reference, so the style must outlive the lister; list_body's lister lasts just for
    // the visit.
    const listing_style& style_;
    std::uint64_t position_;
    std::string text_;
};

}  // namespace

void list_body(output_file& out, const listing_style& style, std::uint64_t position,
               const db_body& body) {
    std::visit(lister(out, style, position), body);
}

}  // namespace quintor
