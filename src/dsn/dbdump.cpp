// dbdump lists design files, and can copy them with the items of some layers marked deleted.

#include <algorithm>

#include "dsn/format/reader.h"
#include "dsn/format/writer.h"
#include "dsn/listing.h"
#include "dsn/tools.h"
#include "platform/numbers.h"
#include "util/getopt.h"

namespace quintor {
namespace {

constexpr std::string_view usage_text =
    "dbdump [-w] [-l#] [-p] (file[.dsn])\n"
    "-w  = Write a '.TMP' file\n"
    "-l5 = Do not write anything on layer 5 to the '.TMP' file\n"
    "-p  = Do not print any data to the screen\n";

// Shared by all files of one call. dump_file copies the style before it adds what depends on the
// version of a single file.
struct dump_options {
    bool write_copy = false;
    layer_marks layers;
    listing_style style;
};

// The argument of -f: the width, any one character, the precision.
void set_number_format(listing_style& style, std::string_view text) {
    constexpr int min_width = 5;
    constexpr int min_precision = 3;
    constexpr int max_digits = 400;  // more than any double needs
    // "12.4" gives width 12 and precision 4, while "2.1" is raised to 5 and 3. Without a
    // separator, find_first_not_of returns npos, the comparison below avoids substr, and the clamp
    // settles the precision.
    const std::size_t separator = text.find_first_not_of("0123456789");
    const std::string_view precision = separator < text.size() ? text.substr(separator + 1) : "";
    style.width = std::clamp(leading_integer(text), min_width, max_digits);
    style.precision = std::clamp(leading_integer(precision), min_precision, max_digits);
}

std::optional<db_header> list_header(input_file& input, console& con) {
    const auto header = read_db_header(input);
    if (!header) {
        con.print("Error : wrong type of file.\n");
        return std::nullopt;
    }
    con.print("Version = %hu\n", header->version);
    // Accepts the whole range between the two versions, ends included, where dbrepair takes only
    // three exact values. The version is printed first, so that it shows for a refused file too.
    if (header->version < DB_VERSION_MIN || header->version > DB_VERSION) {
        print_wrong_version(con.out(), header->version);
        return std::nullopt;
    }
    con.print("Author : '%s' \nTitle of file :'%s'\n", header->author.str().c_str(),
              header->title.str().c_str());
    return header;
}

void list_item(db_reader& items, const listing_style& style, console& con) {
    // Quiet style drops only this line here; list_body is called in either case and gets the style
    // to decide for itself.
    if (!style.quiet) con.print("layer = %d\n", items.item().header.layer);
    list_body(con.out(), style, items.position(), items.item().body);
}

// Lists whatever ended the walk.
void list_end(db_reader& items, const listing_style& style, console& con) {
    const db_read outcome = items.outcome();
    if (outcome == db_read::end_of_file) return;
    // After a cut header there is no item to show. For the other outcomes at least the header was
    // read, so the item is listed before the message about it.
    if (outcome != db_read::cut_header) list_item(items, style, con);
    if (outcome == db_read::end_marker || outcome == db_read::no_layout) {
        con.print("type = %d /nWrong type in file\n", items.item().header.type);
    } else {
        con.print_error(" Last item incomplete.\n");
    }
}

bool dump_file(input_file& input, const dump_options& options, console& con) {
    auto copy = options.write_copy ? create_copy(input, con) : std::nullopt;
    if (options.write_copy && !copy) return false;
    const auto header = list_header(input, con);
    if (!header) return false;

    listing_style style = options.style;
    // Anything older than the current version counts as the old layout. It is set on the local
    // copy, since the next file may differ.
    style.old_layout = header->version < DB_VERSION;
    std::optional<db_writer> writer;
    if (copy) writer.emplace(*copy, *header);

    db_reader items(input);
    while (items.next()) {
        // Listed before the layer marks are applied, so the listing shows the item as the file
        // holds it, while the copy gets the marked header.
        list_item(items, style, con);
        options.layers.apply(items.item().header);
        if (writer) writer->copy(items.item());
    }
    list_end(items, style, con);
    if (copy) copy->close();
    // The listing and the copy are finished even when the walk ended badly; only the result tells.
    return items.ended_well();
}

}  // namespace

int dbdump_main(const arguments& args, console& con) {
    con.print("dbdump-Read a dsn file and write a new file. Version 3.97\n");

    dump_options options;
    option_parser parser(args, "f:wpl:u", con);
    bool show_usage = args.size() == 1;
    // show_usage is tested before the next option is fetched, so parsing stops at the first letter
    // without a case. That includes -u, which the option string accepts.
    for (std::optional<option> opt; !show_usage && (opt = parser.getopt());) {
        switch (opt->letter) {
            case 'w': options.write_copy = true; break;
            case 'l': options.layers.mark(opt->optarg, con); break;
            case 'p': options.style.quiet = true; break;
            case 'f': set_number_format(options.style, opt->optarg); break;
            default: show_usage = true;
        }
    }
    if (show_usage) {
        con.out().write(usage_text);
        return exit_status(!parser.failed());
    }
    return for_each_design_file(args, parser.operands(), con,
                                [&](input_file& input) { return dump_file(input, options, con); });
}

}  // namespace quintor
