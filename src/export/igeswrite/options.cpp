/*
 * Turns the words of the command line into an export_options value, and tells by that value which
 * items go out. read_options takes the flags in the order given, so each -s or -t works on what
 * the ones before it left in the type set. Type and layer choices are bit sets, which selects
 * looks up for each item. An unusable type or layer is reported and passed over, but a bad
 * precision or an empty file list prints the usage text and ends the program.
 */
#include "export/igeswrite/options.h"

#include <algorithm>

#include "export/igeswrite/entities.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "util/getopt.h"

namespace quintor::iges_export {
namespace {

constexpr std::string_view usage_text =
    "usage: igeswrite -s[e#] -t[e#] -l[l#] -p[p#] dsnfile[.dsn] [igsfile[.igs]]\n"
    "   where\n"
    "   e# -- (IGES) entity type numbers \n"
    "   s  -- skip flag, these entities will be skipped\n"
    "   t  -- translate flag, only these entities will be translated.\n"
    "   l  -- layer numbers to be skipped.\n"
    "   p  -- precision of output numbers (default 12).\n"
    "\n";

struct exported_type {
    db_type item_type;
    int entity_type;
};

// Searched both ways: switch_type looks up the number from the command line, and selects looks up
// the type of the item. An item type without a row here is not exported even when its bit is set,
// which matters because the set starts out full.
constexpr exported_type exported_types[] = {
    {DB_POINT, iges_point.type},   {DB_LINE, iges_line.type},   {DB_PLINE, iges_pline.type},
    {DB_SURF, iges_surface.type},  {DB_ARC, iges_arc.type},     {DB_SPLINE, iges_spline.type},
    {DB_NCURVE, iges_ncurve.type}, {DB_NSURF, iges_nsurf.type},
};

constexpr int last_layer = db_layer_count - 1;

void switch_type(type_slots& types, std::string_view word, bool on, console& con) {
    const int number = leading_integer(word);
    const auto* found = std::ranges::find(exported_types, number, &exported_type::entity_type);
    if (found == std::end(exported_types)) {
        con.print("Unknown entity type %d, ignored.\n", number);
        return;
    }
    types[found->item_type] = on;
    con.print(on ? "Translating type  = %d.\n" : "Skipping type  = %d.\n", number);
}

void skip_layers(std::bitset<db_layer_count>& skipped, std::string_view word, console& con) {
    const int number = leading_integer(word);
    const std::size_t dash = word.find('-', 1);  // one at the front is a sign
    if (dash != std::string_view::npos) {
        const int first = std::max(number, 0);
        // Cutting both ends to the valid layers keeps set below from getting an index it would
        // throw on. For "-2-5" the dash is found at position 2, so the range is 0 to 5. A range
        // that starts past last_layer ends up with last below first and is refused.
        const int last = std::min(leading_integer(word.substr(dash + 1)), last_layer);
        if (last < first) {
            con.print("Improper layer range : %s\n", std::string(word).c_str());
            return;
        }
        for (int layer = first; layer <= last; ++layer) skipped.set(layer);
        con.print("Skipping layers %d - %d\n", first, last);
    } else if (number < 0 || number > last_layer) {
        con.print("Layer %d : Invalid layer, ignored.\n", number);
    } else {
        skipped.set(number);
        con.print("Skipping layer %d.\n", number);
    }
}

int read_precision(std::string_view word, console& con) {
    const auto digits = scan_integer(word);
    // The range is tested before the cast, so a number too large for an int is refused and not cut
    // down to one that looks valid.
    if (!digits || *digits < 0 || *digits > max_precision) {
        con.print("The precision must be a number from 0 to %d.\n", max_precision);
        exit_with_usage(con);
    }
    return static_cast<int>(*digits);
}

}  // namespace

bool export_options::selects(const db_item& item) const {
    const db_type type = item.header.type;
    return !item.deleted() && types[type] && !skipped_layers[item.header.layer] &&
           std::ranges::count(exported_types, type, &exported_type::item_type) != 0;
}

export_options read_options(const arguments& args, console& con) {
    export_options options;
    bool all_types = false;
    bool only_named_types = false;
    option_parser parser(args, "as:t:l:p:u", con);
    while (const auto opt = parser.getopt()) {
        switch (opt->letter) {
            case 'a': all_types = true; break;
            case 's': switch_type(options.types, opt->optarg, false, con); break;
            case 't':
                // Only the first -t empties the set; later ones add to it. An -s before the first
                // -t is therefore lost, while one after it takes a type away again.
                if (!only_named_types) options.types.reset();
                only_named_types = true;
                switch_type(options.types, opt->optarg, true, con);
                break;
            case 'l': skip_layers(options.skipped_layers, opt->optarg, con); break;
            case 'p': options.precision = read_precision(opt->optarg, con); break;
            default: exit_with_usage(con);
        }
    }
    // Done after the loop, so -a overrules each -s and -t wherever it stands among them.
    if (all_types) options.types.set();
    options.files = expand_wildcards(parser.operands());
    if (options.files.empty()) exit_with_usage(con);
    return options;
}

void exit_with_usage(console& con) {
    con.out().write(usage_text);
    exit_program(exit_failure);
}

}  // namespace quintor::iges_export
