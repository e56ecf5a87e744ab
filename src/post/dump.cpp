/*
 * Asks for a device, then drains the queue of records onto it, one line each, and ends the run.
 */
#include "post/dump.h"

#include "platform/text.h"

namespace quintor::post {
namespace {

constexpr int name_width = 10;

// A file of this name can be a link to the printer.
constexpr const char* printer_name = "PRN";
constexpr const char* listing_name = "tm.lst";

void DispTmr(output_file& device, const tmr& record) {
    device.print("%-*s    %.5f %.5f %.5f %.0f. \n", name_width,
                 std::string(command_name(record.name)).c_str(), record.X, record.Y, record.Z,
                 record.paired_count);
}

}  // namespace

void DumpTmr(post_job& job, tmr_queue& queue, const input_files& inputs) {
    dialogue& ui = job.ui;
    ui.say("Press P, F or S for dump to Printer, File (TM.LST) or Screen:");
    const char key = to_upper(ui.con.answer_key());
    std::optional<output_file> listing;
    if (key == 'P' || key == 'F') {
        listing.emplace(create_output(key == 'P' ? printer_name : listing_name, inputs, ui));
        // Replaces the handler that create_output set, so that a failed write is reported under
        // this text and not the file's name.
        listing->on_failure(
            [&ui](std::error_code error) { ui.IoCheck("Debug device (in DispTmr)", error); });
    }

    job.second_set_active = false;  // the rest is read from the main toolpath
    while (const std::optional<tmr> record = queue.GetTmr()) {
        // S and any key other than P or F leave the listing empty, and so mean the screen.
        output_file& device = listing ? *listing : ui.con.out();
        if (key != 'F') device.write("\n");
        DispTmr(device, *record);
    }
    // abort_run does not return, and an output that is not closed is discarded, so this must come
    // first.
    if (listing) listing->close();
    abort_run();
}

}  // namespace quintor::post
