// fstload converts an FST card file to a design file.

#include <algorithm>
#include <utility>

#include "dsn/format/checks.h"
#include "importers/common/cards.h"
#include "importers/common/frame.h"
#include "importers/common/spline.h"
#include "platform/numbers.h"

namespace quintor {
namespace {

// One message serves the class field and the number fields.
constexpr card_format fst_cards{.number_fault = "ERROR: Class code of line %ld. EXITING\n"};

constexpr double same_point = 1e-8;
constexpr double no_sweep = 1e-8;

constexpr field class_field{1, 3};
constexpr field title_field{33, 40};
constexpr field author_field{3, 19};
constexpr field layer_field{39, 30};

constexpr std::size_t circle_flag_column = 48;
constexpr field center_field{49, 10};
constexpr field radius_field{79, 10};
constexpr field normal_field{89, 10};

constexpr std::size_t points_per_card = 4;
// Three coordinates of 9 columns and a flag make 28, so point 1 has its x at column 29 and its
// flag at column 56.
constexpr std::size_t point_columns = 28;  // x, y, z and the break flag
constexpr std::size_t coordinate_columns = 9;
constexpr field count_field{120, 5};

enum class card_class {
    header,
    end,
    curve,
    surface,
    surface_curve,
    surface_data,
    ignored,
    illegal,
    unreadable
};

struct class_code {
    int number;
    card_class kind;
};

// Any other number is illegal.
constexpr std::array<class_code, 13> class_codes = {{
    {5, card_class::curve},
    {100, card_class::surface},
    {105, card_class::surface_curve},
    {-1, card_class::ignored},
    {200, card_class::surface_data},
    {205, card_class::surface_data},
    {210, card_class::surface_data},
    {215, card_class::surface_data},
    {220, card_class::surface_data},
    {305, card_class::surface_data},
    {310, card_class::surface_data},
    {315, card_class::surface_data},
    {320, card_class::surface_data},
}};

card_class fst_card_class(const card_reader& card) {
    const std::string_view code = card.text(class_field);
    if (code.starts_with('*')) return card_class::header;
    if (code.starts_with("$$")) return card_class::end;
    if (!skip_any(code, "0123456789 +-").empty()) return card_class::unreadable;

    const auto found = std::ranges::find(class_codes, leading_integer(code), &class_code::number);
    return found != class_codes.end() ? found->kind : card_class::illegal;
}

int fst_layer_field(const card_reader& card) {
    std::string digits(card.text(layer_field));
    std::erase_if(digits, is_space);
    // White space is gone by now, so "1 2" reads as 12. Any other character that is not a digit
    // makes the field count as layer 0.
    return std::ranges::all_of(digits, is_digit) ? leading_integer(digits) : 0;
}

// The number of points on the last card of a block; 0 on the full cards before it.
std::size_t final_count(const card_reader& card) {
    const int count = leading_integer(card.text(count_field));
    // Callers index the card's points by this count, so it must lie between 0 and 4.
    if (count < 0 || std::cmp_greater(count, points_per_card)) {
        card.fail("ERROR: Point count of line %ld. EXITING\n");
    }
    return count;
}

vec3 point_on_card(const card_reader& card, std::size_t index) {
    return card.point({1 + index * point_columns, coordinate_columns});
}

bool has_break_flag(const card_reader& card, std::size_t index) {
    return card.at((index + 1) * point_columns) == 'D';
}

// conspline divides by the distance between neighbours, so repeated points must go before a spline
// is made. The points that stay are moved up in place.
void drop_repeated_points(std::vector<vec3>& points) {
    std::size_t kept = 0;
    for (const vec3& point : points) {
        // Each point is measured against the last one kept, so slow steps still add up: of x = 0,
        // 0.6e-8 and 1.2e-8, the second goes and the third stays.
        if (kept == 0 || vec_distance(points[kept - 1], point) >= same_point) {
            points[kept++] = point;
        }
    }
    points.resize(kept);
}

spline_body spline_through(const std::vector<vec3>& points) {
    const std::vector<double> lengths = chord_lengths(points);
    const std::vector<vec3> tangents = conspline(points, lengths);
    std::vector<db_spline_node> nodes(points.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // There is one chord fewer than there are points, so the last node gets the length 0.
        nodes[i] = {points[i], tangents[i], i < lengths.size() ? lengths[i] : 0};

        // Where a chain doubles back, the spline comes to rest; but a node needs a direction.
        if (i < lengths.size() && vec_length(tangents[i]) < 2 * db_smallest_value) {
            // The chord to the next point is scaled to a length of 2 * db_smallest_value. Points
            // at x = 0, 1 and 0 give the middle one a tangent of 0, which this turns towards the
            // last.
            nodes[i].t = 2 * db_smallest_value / lengths[i] * (points[i + 1] - points[i]);
        }
    }
    return make_spline(std::move(nodes));
}

// Points gather in chain_ across cards, and fst_write_chain makes one item of them. is_polyline_
// decides between a spline and straight segments.
class fst_reader {
public:
    explicit fst_reader(import_run& run)
        : items_(run.items), card_(run.input, run.con, fst_cards) {}

    void read() {
        items_.set_layer(0);
        while (card_.next()) {
            switch (fst_card_class(card_)) {
                case card_class::end: return;
                case card_class::ignored: break;
                case card_class::header: fst_header(); break;
                case card_class::curve: curve_or_circle(); break;
                case card_class::surface: fst_surface_block(); break;
                case card_class::surface_data:
                    card_.warn(
                        "Error on line %ld \n No preceding Surface Header.\n"
                        "\tIgnoring data till end of the block\n");
                    skip_block();
                    break;
                case card_class::unreadable: card_.fail_on_number();
                // Class 105 is legal only behind a 100 card, where fst_surface_block takes it.
                case card_class::surface_curve:
                case card_class::illegal:
                    card_.fail("ERROR:   Illegal class type on line %ld .EXITING.\n");
            }
        }
    }

private:
    void fst_header() {
        const bool is_first = !std::exchange(has_header_, true);
        if (!is_first) {
            card_.warn(
                "WARNING: FILE has more than one header. Probably different parts.\n"
                "         All the data will be read into one dsn file\n");
        }
        // The title is on the first card, the author and layer on the second, so the title must be
        // taken before the reader moves on.
        const std::string title = card_.text_with_line_end(title_field);
        card_.next();
        const std::string author = author_or_default(card_.text(author_field));
        if (is_first) items_.set_author_and_title(author, title);
        items_.set_layer(fst_layer_field(card_));
        while (card_.next() && card_.at(1) == '*') {
        }
        card_.put_back();
    }

    void curve_or_circle() {
        const char flag = card_.at(circle_flag_column);
        if (flag == '1') return fst_circle();
        if (flag != '0') {
            card_.warn(
                "WARNING: Circle flag in line %ld has unknown value.\n"
                "Interpreting as line data\n");
        }
        fst_curve_block();
    }

    // The first card gives centre, radius and normal. The point cards behind it serve only for the
    // directions of the start and the end; points between those are passed over.
    void fst_circle() {
        db_arc arc{.center = card_.point(center_field), .radius = card_.real(radius_field)};
        arc.normal = vec_normalize(card_.point(normal_field), db_smallest_value);
        card_.advance();
        arc.start_dir = vec_normalize(point_on_card(card_, 0) - arc.center, db_smallest_value);
        while (final_count(card_) == 0) card_.advance();
        // The loop has stopped on a card with a count of 1 to 4, so the index is valid.
        const vec3 end = point_on_card(card_, final_count(card_) - 1);

        arc.angle =
            vec_signed_angle(arc.start_dir, end - arc.center, arc.normal, import_tolerances);
        // Start and end in the same direction mean a full circle. This comes before the test for
        // negative angles, so that -1e-9 becomes exactly two_pi. An angle of -pi / 2 becomes 3 pi
        // / 2.
        if (std::abs(arc.angle) < no_sweep) arc.angle = two_pi;
        if (arc.angle < 0) arc.angle += two_pi;
        items_.write(arc);
    }

    void fst_curve_block() {
        std::size_t count = 0;
        while (count == 0) {
            card_.advance();
            // Kept in a local, since fst_point_card may read ahead and lose this card. A 0 means
            // four points here and another card to come.
            count = final_count(card_);
            fst_point_card(count == 0 ? points_per_card : count);
        }
        fst_write_chain();
    }

    // A flagged point ends its chain, unless the next is flagged too: a run of flagged points is a
    // polyline.
    void fst_point_card(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const vec3 point = point_on_card(card_, i);
            chain_.push_back(point);
            if (!has_break_flag(card_, i)) continue;

            // Looking ahead loses this card, so it is done only for the last point, after which
            // nothing more is read from it.
            if (i + 1 < count ? has_break_flag(card_, i + 1) : next_card_begins_flagged()) {
                // With points 0 to 4 and flags on 2, 3 and 4, a spline goes out through 0, 1 and
                // 2, and point 2 also starts the polyline 2, 3, 4. Had the flags begun at 1, the
                // segment from 0 to 1 would simply join the polyline.
                if (!is_polyline_ && chain_.size() > 2) {
                    fst_write_chain();
                    chain_.push_back(point);
                }
                is_polyline_ = true;
            } else {
                fst_write_chain();
                is_polyline_ = false;
            }
        }
    }

    // The card in hand is gone afterwards.
    bool next_card_begins_flagged() {
        // The next card is looked at only if the count begins with '0' in column 120 and comes to
        // 0: "00000" qualifies, "00003" does not.
        if (card_.at(count_field.column) != '0' || final_count(card_) != 0) return false;
        card_.next();
        // The card stays in hand for the flag test, and its points are still to be read by
        // fst_curve_block.
        card_.put_back();
        return has_break_flag(card_, 0);
    }

    void fst_write_chain() {
        drop_repeated_points(chain_);
        if (chain_.empty()) return;
        // Decided after repeats are dropped: three points of which two neighbours coincide make a
        // Line.
        const bool is_spline = !is_polyline_ && chain_.size() > 2;
        items_.write(is_spline ? spline_through(chain_) : connect_points(chain_));
        chain_.clear();
    }

    void fst_surface_block() {
        while (card_.next() && fst_card_class(card_) == card_class::surface_curve)
            fst_curve_block();
        // The curves of a surface are written like any others, while the data behind them is
        // passed over.
        if (fst_card_class(card_) == card_class::surface_data) return skip_block();
        card_.put_back();
    }

    void skip_block() {
        while (card_.next()) {
            switch (fst_card_class(card_)) {
                case card_class::header:
                case card_class::curve:
                // These cards start something new, so read must see them again; a card of class -1
                // ends the block and is used up with it.
                case card_class::surface: return card_.put_back();
                case card_class::ignored: return;
                default: break;
            }
        }
    }

    item_output& items_;
    card_reader card_;
    std::vector<vec3> chain_;
    bool is_polyline_ = false;
    bool has_header_ = false;
};

int read_fst_file(import_run& run) {
    fst_reader(run).read();
    return exit_status(!run.items.refused_any());
}

// Author and title are filled in here because an input without a '*' card never reaches
// fst_header.
constexpr importer fstload{
    .banner = "fstload -- Convert a FST file to a Quintor design file. Version 4.00\n",
    .synopsis = "\n  usage: fstload [-c color_num] infile[.fst] [outfile[.dsn]]\n\n",
    .options_help = color_option_help,
    .optstring = color_option,
    .searches_program_dir = false,
    .input_kind = fst_files,
    .header = {DB_SIGNATURE, DB_VERSION_OLD, no_author, no_title},
    .layer_format = "fst layer %d",
    .read = read_fst_file};

}  // namespace

int fstload_main(const arguments& args, console& con) { return run_importer(fstload, args, con); }

}  // namespace quintor
