// igesload: converts an IGES file to a design file.

#include <algorithm>
#include <cstdlib>

#include "iges/entities/process_de.h"
#include "iges/entities/support.h"
#include "iges/memory/messages.h"
#include "iges/memory/work_memories.h"
#include "iges/reader/global_section.h"
#include "iges/settings/config_file.h"
#include "platform/numbers.h"
#include "platform/program.h"
#include "util/cfgfile.h"
#include "util/getopt.h"

namespace quintor::iges {
namespace {

constexpr const char* banner =
    "igesload - Convert an IGES file to a Quintor design file. Version 3.95\n";

// A colon marks a letter that takes an argument. The letters h, H and ? have no case of their own
// in read_options and end in its default branch, which prints the usage.
constexpr const char* option_letters = "hH?nNd:s:t:u:v:";
constexpr const char* usage_text =
    "igesload [-s#] [-t#] [-u#] [-v#] infile[.igs] outfile[.dsn]\n\n"
    "-s Skip the specified IGES Entity type\n"
    "-t Translate only the specified IGES entity type\n"
    "-u number of display U curves for surfaces, default 5\n"
    "-v number of display V curves for surfaces, default 5\n";

// What the user asks for, in igesload.cfg and on the command line.
struct request {
    // Filled in layers, each laid over the one before: these defaults, the default part of
    // igesload.cfg, the command line and at last, in translate, the sections for the sender of the
    // file.
    cfg_settings settings = set_defaults();
    // Kept after the first reading, because the sections for a sender can be looked up only once
    // the global section of the IGES file is known.
    std::string cfg_text;
    type_table skipped_types;
    std::vector<std::string> files;
};

// Ends the run with the failure status, also when the user asked for the help.
[[noreturn]] void usage(console& con) {
    con.out().write(usage_text);
    exit_program(exit_failure);
}

// Clamping comes before std::abs, since the most negative int has no positive counterpart. The
// sign is dropped, so -110 and 110 name the same type, and a number beyond the table becomes its
// last entry.
int table_type(int asked) {
    return std::abs(std::clamp(asked, -highest_table_type, highest_table_type));
}

void read_options(const arguments& args, request& asked, console& con) {
    option_parser options(args, option_letters, con);
    type_table& skipped = asked.skipped_types;
    while (const auto option = options.getopt()) {
        const int n = leading_integer(option->optarg);
        switch (option->letter) {
            case 'u': asked.settings.display_u = display_count(n); break;
            case 'v': asked.settings.display_v = display_count(n); break;
            case 'n':
            case 'N': asked.settings.convert_to_nurb = true; break;
            case 'd': asked.settings.debug_level = n; break;
            case 's':
                con.print("Skipping type  = %d.\n", table_type(n));
                skipped.set(table_type(n));
                break;
            case 't':
                // set() marks all types as skipped, entry 0 among them, and that entry then tells
                // a later -t that this has been done. So "-t110 -t126" leaves just those two to be
                // translated, and an -s given before the first -t makes no difference.
                if (!skipped.test(0)) skipped.set();  // this is the first -t
                con.print("translating type  = %d.\n", table_type(n));
                skipped.reset(table_type(n));
                break;
            default: usage(con);
        }
    }
    asked.files = options.operands();
    // load takes files[0] without asking, so an empty list must not get past here.
    if (asked.files.empty()) usage(con);
}

// Any fault other than the two tested gets the last message, so a new kind needs a line of its own
// here.
const char* fault_message(processor_fault fault) {
    if (fault == processor_fault::protection) return "General Protection exception \n\n";
    if (fault == processor_fault::floating_point) return "Floating Point exception \n\n";
    return "Floating Point Error.\n";
}

// First the entities that stand on their own, with all that they refer to; then the dependent ones
// that no entity refers to. What is left is a part of entities that did not translate it, and is
// discarded with them. False when Esc stopped it.
bool run_passes(translation& t, const de_matrix& base) {
    result_list list(t.design);
    // Handles one entity and gives false only for Esc; what comes of process_de does not stop a
    // pass.
    const auto visit = [&](std::size_t index, long to_go, unsigned selection) {
        if (t.progress.poll_escape(to_go)) return false;
        // A directory entry takes two lines, and an entity goes by the number of the first: index
        // 0 is 1, index 1 is 3, index 2 is 5.
        const int de = static_cast<int>(2 * index + 1);
        list.entries.clear();
        // An earlier visit may have translated this one along with an entity that refers to it,
        // and bit_next_clear may still give an entity whose bit was set after its word was taken.
        if (de_is_processed(t, de)) return true;
        // Asked in the second pass only. An entity that another one holds is left unprocessed
        // here, for the last loop of run_passes to count.
        const bool waits_for_owner =
            selection == PD_SELECTED && t.parts.is_held(t.directory, t.params, de);
        if (!waits_for_owner) {
            process_de(t, de, base, {}, list, 0, selection | PD_COUNT | PD_MARK | PD_ROLLBACK);
        }
        return true;
    };

    auto to_go = static_cast<long>(t.directory.entity_count());
    t.con.print("Pass 1 \n");
    t.progress.begin_pass(to_go);
    for (std::size_t index = 0; index < t.directory.entity_count(); ++index) {
        if (!visit(index, --to_go, PD_INDEPENDENT)) return false;
    }

    // Counted anew, so that the number to go matches what the second pass will walk through; it is
    // 0 at the last entity.
    to_go = static_cast<long>(t.processed.count_clear());
    if (to_go > 0) t.con.print("\nPass 2\nNumber of unprocessed de : %ld\n", to_go);
    t.processed.bit_iter_begin();
    while (const auto index = t.processed.bit_next_clear()) {
        if (!visit(*index, --to_go, PD_SELECTED)) return false;
    }
    // The walk of the second pass has used up the iterator, so it has to be set back before the
    // entities left over can be found.
    t.processed.bit_iter_begin();
    while (const auto index = t.processed.bit_next_clear()) {
        count_and_mark(t, t.directory.read_de(static_cast<int>(2 * *index + 1)), false);
    }
    t.progress.poll_interrupt();
    return true;
}

void translate(request& asked, const file& input, work_memories& memories,
               progress_stream& progress, console& con) {
    // Declared first and so destroyed last, because the objects below are handed this heap and
    // keep their buffers in it.
    guarded_heap heap = make_translator_heap(con);
    iges_file source(input, heap, con);
    param_reader params(source);
    print_start_section(source, con);
    const global_section global = read_global_section(params, con);

    db_header header;
    header.author = global.author;
    header.title = global.from.organization;
    // Must come before the first item is appended, as it sets the end of the store right behind
    // the header. It also lets a broken run be recognised as empty, when the end has not moved
    // since.
    memories.design().write_header(header);

    cfg_settings& settings = asked.settings;
    cfg_read_sender_sections(asked.cfg_text, global.from, settings, con);
    debug_stream debug = cfg_open_debug_and_dump(settings, con, {&input, &memories.design_file()});
    // Comes after the last reading of the configuration, so that values set there are scaled as
    // well as the defaults.
    if (global.in_millimetres) scale_for_millimetres(settings);
    if (source.counts().start == 0) con.out().write(start_section_missing);

    dir_reader directory(source, memories.directory_cache(), heap);
    translation t{con,
                  settings,
                  debug,
                  progress,
                  directory,
                  params,
                  memories.design(),
                  memories.scratch(),
                  asked.skipped_types,
                  bit_array(heap, directory.entity_count()),
                  nesting(heap, directory.entity_count()),
                  statistics(con),
                  part_index(heap, directory.entity_count(), asked.skipped_types)};
    // The scale of the file goes in as the base matrix of all entities, so no entity has to apply
    // it by itself.
    if (run_passes(t, mat_scaling(global.scale))) {
        t.counts.print_summary();
    } else {
        // translate returns normally from here too, so load finishes the design file as that of a
        // whole run.
        con.print("\n\nEsc was hit... I am saving the file, then aborting.\n");
    }
    heap.heap_check();
    debug.close();
}

void load(const arguments& args, console& con) {
    configuration config = set_program_dir(args[0]);
    con.err().write(banner);

    request asked;
    // The configuration file is optional: without it the defaults stay, and cfg_text is empty when
    // translate looks for the sender in it.
    if (auto cfg = open_search(config, "igesload.cfg")) {
        asked.cfg_text = cfg->read_text();
        cfg_read_default(asked.cfg_text, asked.settings, con);
    }
    // read_options changes neither of these fields, so the answer is the same before the command
    // line is read as after it.
    const bool listing = asked.settings.print_links != 0 || asked.settings.print_de_numbers;
    progress_stream progress(con, con.output_is_terminal() && !listing);
    read_options(args, asked, con);

    // The input is opened before the output is created, so a missing input ends the run with no
    // output begun.
    const input_file input = opened_or_exit(con, open_data_file(config, asked.files[0], igs_files));
    const std::string output = output_file_name(config, asked.files, dsn_files);
    // The design file is built in place, so it cannot go to a pipe.
    const auto anywhere = file::writing::anywhere;
    work_memories memories(con,
                           opened_or_exit(con, file::create(output, {&input.source()}, anywhere)));
    // Declared after the memories and so destroyed before them: the handler uses them by
    // reference. It flushes the message first, since finishing the file may itself end the run.
    const fault_guard faults([&](processor_fault fault) {
        con.out().write(fault_message(fault));
        con.flush();
        memories.finish_translation(run_end::broken);
    });

    translate(asked, input.source(), memories, progress, con);
    // Called here rather than left to the destructor, so that a failed write ends the run with a
    // message and status 1.
    memories.finish_translation();
}

}  // namespace
}  // namespace quintor::iges

namespace quintor {

// A return from load counts as success, also after Esc; usage and vm_fatal leave through
// exit_program instead.
int igesload_main(const arguments& args, console& con) {
    iges::load(args, con);
    return exit_success;
}

}  // namespace quintor
