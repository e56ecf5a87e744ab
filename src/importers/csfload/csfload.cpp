// csfload converts a CSF card file to a design file.

#include <utility>

#include "importers/common/cards.h"
#include "importers/common/frame.h"
#include "importers/csfload/centered_arc.h"
#include "platform/numbers.h"

namespace quintor {
namespace {

constexpr card_format csf_cards{
    .number_fault =
        "ERROR: Invalid character in the number field at line %ld of the Vector section. EXITING\n",
    .end_card = "*END"};

constexpr field author_field{1, 19};
constexpr field title_field{1, 40};
constexpr field id_field{41, 14};

constexpr std::size_t letter_column = 2;
constexpr field color_field{4, 1};
constexpr field layer_field{5, 2};
constexpr field count_field{1, 3};
constexpr field first_number{3, 15};
// It begins where first_number ends, 3 + 15 = 18, and is looked at only to tell a point card,
// which has its y here, from a radius card.
constexpr field second_number{18, 15};

constexpr int cards_per_circle = 5;  // the radius and four points

// Numbers beyond the table stand for themselves.
std::uint8_t csf_to_dsn_color(int digit) {
    // Digit 2 gives 4; 8 is past the eight entries and stays 8. item_output::write passes in an
    // unsigned byte, so the index is not negative.
    constexpr std::array<std::uint8_t, 8> colors = {15, 9, 4, 10, 11, 13, 14, 12};
    return std::cmp_less(digit, colors.size()) ? colors[digit] : static_cast<std::uint8_t>(digit);
}

class csf_reader {
public:
    explicit csf_reader(import_run& run)
        : items_(run.items), card_(run.input, run.con, csf_cards) {}

    void read() {
        items_.set_item_colors(csf_to_dsn_color);
        items_.set_layer(0);
        csf_header();
        while (card_.next()) {
            const char letter = card_.at(letter_column);
            if (!is_one_of(letter, "PLCS")) {
                card_.fail("ERROR: Unknown entity at line %ld. EXITING\n");
            }
            // An entity is its letter card, a colour and layer card, one card that is passed over,
            // and then its geometry.
            csf_colour_layer();
            card_.advance();
            switch (letter) {
                case 'P': items_.write(db_point{next_point()}); break;
                case 'L': items_.write(db_line{next_point(), next_point()}); break;
                case 'C': csf_circle(next_number()); break;
                default: csf_set();
            }
        }
    }

private:
    // The heading is three cards in fixed order: author, title with id, and one that is passed
    // over.
    void csf_header() {
        card_.next();
        const std::string author = author_or_default(card_.text(author_field));
        card_.next();
        const std::string title = card_.text_with_line_end(title_field);
        items_.set_author_and_title(author, title + " Id " + std::string(card_.text(id_field)));
        card_.next();
    }

    // An unreadable field costs a warning and not the run: the colour or layer of the entity
    // before stays in force.
    void csf_colour_layer() {
        card_.advance();
        if (const auto digit = card_.whole_number(color_field)) {
            items_.set_color(static_cast<std::uint8_t>(*digit));
        } else {
            card_.warn(
                "WARNING: Character in color field at line %ld"
                "\t\t\t  Defaulting to previous color \n");
        }
        if (const auto layer = card_.whole_number(layer_field)) {
            items_.set_layer(*layer);
        } else {
            card_.warn(
                "WARNING: Character in layer field at line %ld"
                "\t\t\t  Defaulting to previous layer\n");
        }
    }

    double next_number() {
        card_.advance();
        return card_.real(first_number);
    }

    vec3 next_point() {
        card_.advance();
        return card_.point(first_number);
    }

    void csf_circle(double radius) {
        // Braces evaluate from left to right, so the cards are read as start, via, end and center,
        // in the order of the members.
        const arc_points points{next_point(), next_point(), next_point(), next_point()};
        items_.write(centered_arc(points, radius, import_tolerances));
    }

    void csf_set() {
        while (card_.next() && card_.at(1) != '*') {
            switch (card_.at(letter_column)) {
                case 'V': csf_vectors(); break;
                case 'T': skip_text(); break;
                default: card_.fail("Unknown sub entity in the Set at line %ld. Exiting.");
            }
        }
        // read looks for the next entity's letter on the '*' card that ends a set, so it must get
        // that card again.
        card_.put_back();
    }

    // A text part is a fixed run of cards, three longer when its second card has a 'T' in its
    // first two columns.
    void skip_text() {
        card_.advance(2);
        if (card_.at(1) == 'T' || card_.at(2) == 'T') card_.advance(3);
        card_.advance(2);
    }

    void csf_vectors() {
        card_.advance();
        const auto count = card_.whole_number(count_field);
        if (!count) card_.fail_on_number();
        // A section of one card is passed over and gives no item.
        if (*count == 1) return card_.advance();

        std::vector<vec3> points;
        // A count of 0 reads no card and writes nothing. With a count of 7, two points and a
        // circle fill the section: 1 + 1 + 5.
        for (int cards = 0; cards < *count;) {
            card_.advance();
            const char letter = card_.at(letter_column);
            switch (letter) {
                case 'E': return;
                // A 'B' card ends the current run of points; its own numbers are not read.
                case 'B': csf_write_points(points); break;
                case 'C': csf_circle(radius_in_section()); break;
                default: points.push_back(card_.point(first_number));
            }
            cards += letter == 'C' ? cards_per_circle : 1;
        }
        csf_write_points(points);
    }

    // It stands on the card behind the 'C' card; or on that card itself, and then a point follows.
    double radius_in_section() {
        const double own =
            parse_real(card_.text(first_number), exponent_letters::e_or_d).value_or(0);
        // If the 'C' card's own number is 0 or unreadable, this card holds the radius. A blank
        // second field says the same, since a point has its y there.
        const double following = next_number();
        if (own == 0 || trim(card_.text(second_number)).empty()) return following;
        // The card was the circle's first point, so csf_circle must read it again. With 2.5 on the
        // 'C' card and 1 and 0 on this one, the radius is 2.5 and the start has x = 1, y = 0.
        card_.put_back();
        return own;
    }

    void csf_write_points(std::vector<vec3>& points) {
        if (!points.empty()) items_.write(connect_points(points));
        points.clear();
    }

    item_output& items_;
    card_reader card_;
};

int read_csf_file(import_run& run) {
    csf_reader(run).read();
    // A refused item fails the run, but the items after it are still written.
    return exit_status(!run.items.refused_any());
}

// The header needs no author or title here, as csf_header sets both before the first item.
constexpr importer csfload{
    .banner = "csfload -- Convert a CSF file to a Quintor design file. Version 4.00\n",
    .synopsis = "\n  usage: csfload [-c color_num] infile[.csf] [outfile[.dsn]]\n\n",
    .options_help = color_option_help,
    .optstring = color_option,
    .input_kind = csf_files,
    .header = {DB_SIGNATURE, DB_VERSION},
    .layer_format = "csf layer %d",
    .read = read_csf_file};

}  // namespace

int csfload_main(const arguments& args, console& con) { return run_importer(csfload, args, con); }

}  // namespace quintor
