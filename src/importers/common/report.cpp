/*
 * Prints the closing table of a run and settles its exit status, which depends on a cut-off input
 * and not on the tallies.
 */
#include "importers/common/report.h"

#include <string>

#include "platform/fatal.h"

namespace quintor {

void print_report_heading(console& con) {
    con.print(
        "\n\n\n ***************************** \n"
        " *** Translation Complete. *** \n"
        " ***************************** \n\n"
        " I read the following:\n\n");
}

void translation_report(console& con, const char* format, std::span<const tally> tallies) {
    print_report_heading(con);
    con.print(" %s Type    Translated     Discarded \n", format);
    con.print(" --------------------------------------\n");
    for (const tally& row : tallies) {
        if (row.translated + row.discarded == 0) continue;
        // A string_view need not end in a null character, as %s requires, so the kind is copied
        // into a string that lasts for the call.
        con.print(" %-8s      %5ld          %5ld\n", std::string(row.kind).c_str(), row.translated,
                  row.discarded);
    }
}

int status_after_report(console& con, bool input_was_cut) {
    if (input_was_cut) con.print_error("ERROR: The input ends inside a statement.\n");
    return exit_status(!input_was_cut);
}

}  // namespace quintor
