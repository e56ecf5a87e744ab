// No program follows the links of a design file, so this one does: it asks every question of
// dsnlinks.h about every item, and takes the trimmed surfaces apart in a copy.

#include "dsn/format/dsnlinks.h"

#include "dsn/format/reader.h"
#include "platform/program.h"

namespace quintor {

int dsnlinks_main(const arguments& args, console& /*con*/) {
    opened<input_file> input = input_file::open(args[1]);
    opened<file> copy = file::create("in.tmp", {});
    if (!read_db_header(*input)) return exit_failure;

    std::vector<db_link> positions;
    db_reader items(*input);
    while (items.next()) positions.push_back(static_cast<db_link>(items.position()));
    input->seek(0);
    copy->write(input->take(items.position()));

    for (const db_link item : positions) {
        const db_link first = surface_bnd(*copy, item);
        spline_inter_pos(*copy, item);
        chain_contains(*copy, first, item, positions.back());
        if (chain_count(*copy, item) % 2 != 0) spline_unlink(*copy, item, first);
        if (const auto composite = item_composite(*copy, item)) {
            composite_drop_surface(*copy, *composite, item);
            composite_compact(*copy, *composite, true);
        }
    }

    // A link may lead into the middle of an item, so the copy need not be whole any more.
    copy->remove();
    return exit_success;
}

}  // namespace quintor
