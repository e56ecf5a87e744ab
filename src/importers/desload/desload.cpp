// desload converts a DES card file to a design file.

#include "importers/common/cards.h"
#include "importers/common/frame.h"

namespace quintor {
namespace {

constexpr card_format des_cards{
    .number_fault = "ERROR: Character in the number field at line %ld. EXITING\n",
    .end_card = "*END"};

constexpr field author_field{20, 19};
constexpr field title_field{1, 69};
constexpr field count_field{27, 3};
constexpr field flag_field{33, 1};

// The flag of an 'L' card: 0, each point alone, or this, each point followed by a second point.
constexpr int has_second_points = 1;

constexpr std::size_t points_per_card = 3;
constexpr std::size_t number_columns = 8;

constexpr std::string_view no_author_card = " NO AUTHOR ";

bool is_record(const card_reader& card) { return card.at(1) == 'L'; }

// Leaves the first record to be read.
void des_header(card_reader& card, item_output& items) {
    const auto next_heading_card = [&card] { return card.next() && !is_record(card); };
    // The first card is passed over. The author stands on the second and the title on the third;
    // if a record comes in place of the second, the author and title of desload's own header stay.
    card.next();
    if (next_heading_card()) {
        // Copied, because a line lasts only until the next one is read.
        const std::string author(card.text(author_field));
        if (next_heading_card()) {
            items.set_author_and_title(author_or_default(author), card.text(title_field));
            while (next_heading_card()) {
            }
        } else {
            items.set_author_and_title(author, no_title);
        }
    }
    // The search stops with the first record already read, so it goes back for read_des_file.
    card.put_back();
}

std::vector<vec3> des_numbers(card_reader& card, std::size_t count) {
    std::vector<vec3> points(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t place = i % points_per_card;
        if (place == 0) card.advance();
        // A point takes 3 * 8 = 24 columns. Point 4 has place 1 on the second card and starts at
        // column 25.
        points[i] = card.point({1 + place * 3 * number_columns, number_columns});
    }
    return points;
}

void des_record(card_reader& card, item_output& items) {
    const auto count = card.whole_number(count_field);
    const auto flag = card.whole_number(flag_field);
    // A blank count is refused like an unreadable one; the flag has no such extra test.
    if (!count || card.text(count_field).empty() || !flag) card.fail_on_number();
    // A record of 0 points reads no number cards and gives no item.
    if (*count == 0) return;

    // Two points make a Line whatever the flag; an unknown one leaves other records unreadable.
    if (*flag > has_second_points && *count != 2) card.fail_on_number();

    const bool has_pairs = *flag == has_second_points;
    const std::size_t step = has_pairs ? 2 : 1;
    // A count of 3 with flag 1 reads six points from two cards. The path takes 0, 2 and 4, and the
    // lines further down join 0 to 1, 2 to 3 and 4 to 5.
    const std::vector<vec3> read = des_numbers(card, *count * step);
    std::vector<vec3> path(*count);
    for (std::size_t i = 0; i < path.size(); ++i) path[i] = read[i * step];

    if (path.size() == 2) {
        items.write(db_line{path[0], path[1]});
    } else {
        items.write(make_pline(std::move(path)));
    }
    // Without pairs the loop does not run, and the path is the whole record.
    for (std::size_t i = 0; has_pairs && i < read.size(); i += 2) {
        items.write(db_line{read[i], read[i + 1]});
    }
}

int read_des_file(import_run& run) {
    card_reader card(run.input, run.con, des_cards);
    run.items.set_layer(0);
    des_header(card, run.items);
    // A '*' in column 1 ends the reading, whatever follows it.
    while (card.next() && card.at(1) != '*') {
        if (!is_record(card)) card.fail("ERROR: Unknown flag at beginning of line %ld. Exiting\n");
        des_record(card, run.items);
    }
    return exit_status(!run.items.refused_any());
}

// The old version lasts for the whole run, since set_author_and_title keeps the version it finds.
constexpr importer desload{
    .banner = "desload -- Convert a DES file to a Quintor design file. Version 4.00\n",
    .synopsis = "\n  usage: desload [-c color_num] infile[.des] [outfile[.dsn]]\n\n",
    .options_help = color_option_help,
    .optstring = surface_options,
    .searches_program_dir = false,
    .input_kind = des_files,
    .header = {DB_SIGNATURE, DB_VERSION_OLD, no_author_card, no_title},
    .layer_format = "des layer %d",
    .read = read_des_file};

}  // namespace

int desload_main(const arguments& args, console& con) { return run_importer(desload, args, con); }

}  // namespace quintor
