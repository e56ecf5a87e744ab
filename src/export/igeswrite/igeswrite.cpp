// igeswrite translates a design file to IGES in two passes. The first counts the entities, for the
// size of the directory, and collects the arcs; the second writes them and then all other items.

#include <cinttypes>

#include "dsn/format/reader.h"
#include "export/igeswrite/arc_views.h"
#include "export/igeswrite/entities.h"
#include "export/igeswrite/options.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/text.h"
#include "util/cfgfile.h"

namespace quintor {
namespace iges_export {
namespace {

// Which layers the Layer items so far have blanked.
class layer_flags {
public:
    // A deleted Layer item changes nothing, and a later item for the same layer replaces the
    // earlier state, so the answer depends on how far the file has been read.
    void note(const db_item& item) {
        if (item.header.type != DB_LAYER || item.deleted()) return;
        blanked_[item.header.layer] = (item.header.flags & DB_BLANKED) != 0;
    }

    de_attributes attributes_of(const db_gen_header& header, std::int64_t matrix = 0) const {
        // The remainder keeps the index within the 16 entries: colour 17 uses entry 1, which is 4.
        return {header.layer, dsn_to_iges_color[header.color % dsn_to_iges_color.size()],
                blanked_[header.layer], matrix};
    }

private:
    std::bitset<db_layer_count> blanked_;
};

// What the first pass finds.
struct survey {
    std::vector<arc_record> arcs;
    std::int64_t other_entities = 0;
    // Holds the state after the whole pass. The arcs are written with it, before the second pass
    // over the items begins, while other items get the state at their own place in the file.
    layer_flags layers;
    bool complete = true;  // no selected item has to be left out
};

// Goes on only when the version is in range, and leaves the input just past the header, where the
// db_reader of either pass starts.
void check_header(input_file& input, console& con) {
    const auto header = read_db_header(input);
    if (!header) {
        con.print("Wrong type of file!!\n");
    } else if (header->version < DB_VERSION_MIN) {
        con.print("Wrong Version of file.\n\n Run dbupgrade.exe on this file!\n");
    } else if (header->version > DB_VERSION) {
        con.print("Wrong Version of file.\nThis file has a version of %i\nLooking for %.2f\n",
                  header->version, DB_VERSION / 100.0);
    } else {
        return;
    }
    exit_with_usage(con);
}

survey survey_items(input_file& input, const export_options& options, console& con) {
    survey found;
    db_reader items(input);
    while (items.next()) {
        const db_item& item = items.item();
        // Comes before the selection, since a Layer item that is not selected still decides
        // whether the items on its layer are blanked.
        found.layers.note(item);
        if (!options.selects(item)) continue;
        const auto* arc = std::get_if<db_arc>(&item.body);
        // The entity is built only to see whether there is one, then dropped. The second pass asks
        // make_entity again, so both passes count alike. An arc that is not exportable gets
        // nothing from make_entity either and is reported as bad.
        if (arc != nullptr && is_exportable(*arc)) {
            found.arcs.push_back({item.header, *arc});
        } else if (make_entity(item.body)) {
            ++found.other_entities;
        } else {
            con.print_error("%s at link %" PRIu64 " is bad, not written.\n",
                            db_type_name(item.header.type), items.position());
            found.complete = false;
        }
    }
    if (items.outcome() == db_read::no_layout) {
        con.print("Type = %d \nWrong type in file\n", items.item().header.type);
        exit_program(exit_failure);
    }
    // An incomplete last item does not stop the run: the items before it are still written, but
    // the result no longer counts as complete.
    if (!items.ended_well()) {
        con.print_error("Last item incomplete, not written.\n");
        found.complete = false;
    }
    return found;
}

std::vector<arc_view> calculate_views(std::vector<arc_record> arcs, console& con) {
    if (arcs.empty()) return {};
    con.print("Calculating views of arcs\n");
    std::vector<arc_view> views = group_into_views(std::move(arcs));
    // Shifts up to 1e-6, the distance that the file says it tells apart, pass silently: 5e-7
    // prints nothing, 2e-6 warns. The warning does not make the result incomplete.
    if (const double moved = largest_flattening(views); moved > minimum_resolution) {
        con.print_error(
            "Warning: arcs in nearly parallel planes share a view and move up to %.3G.\n", moved);
    }
    return views;
}

void write_views(const std::vector<arc_view>& views, const layer_flags& layers, int precision,
                 iges_writer& writer) {
    for (const arc_view& view : views) {
        // The matrix goes first because its arcs need its entry number. If the first view has two
        // arcs, the matrix is entry 1 and the arcs are 3 and 5, both pointing to 1.
        const std::int64_t matrix = writer.write(make_matrix_entity(view.frame), {});
        for (const arc_record& record : view.arcs) {
            writer.write(make_arc_entity(record.arc, view.frame, precision),
                         layers.attributes_of(record.header, matrix));
        }
    }
}

void print_progress(std::int64_t to_go, console& con) {
    constexpr int count_width = 5;
    std::string count = " ";
    append_integer(count, to_go, count_width);
    con.out().write(count);
    con.out().write(to_go == 1 ? "   item  to go.\r " : "   items to go.\r ");
}

// False when the items are no longer those that the first pass counted.
bool write_main_body(input_file& input, const export_options& options, iges_writer& writer,
                     console& con) {
    layer_flags layers;
    for (db_reader items(input); items.next();) {
        const db_item& item = items.item();
        print_progress(writer.entities_to_go(), con);
        layers.note(item);
        // For an arc make_entity yields nothing, so the arcs that write_views has already put out
        // are not written twice.
        const auto e = options.selects(item) ? make_entity(item.body) : std::nullopt;
        if (!e) continue;
        // One entity more than counted would fail the assertion in write and has no room in the
        // directory. One too few shows as a remainder after the loop.
        if (writer.entities_to_go() == 0) return false;
        writer.write(*e, layers.attributes_of(item.header));
    }
    return writer.entities_to_go() == 0;
}

// Whether all that was selected is in the output.
bool translate(input_file& input, output_file& output, const export_options& options,
               console& con) {
    con.print("Opening Dsn File for pass 1\n");
    check_header(input, con);
    survey found = survey_items(input, options, con);
    // Must be counted before the next line moves the arcs away.
    const std::int64_t items = found.other_entities + std::ssize(found.arcs);
    const std::vector<arc_view> views = calculate_views(std::move(found.arcs), con);

    con.print("Opening IGS file\n");
    // Each view adds one matrix: 3 other items and 5 arcs in 2 views make 10 entities.
    iges_writer writer(output, options.precision, local_time_now(), items + std::ssize(views));

    con.print("Starting Pass number 2\n");
    if (!views.empty()) con.print("Writing views and arcs\n");
    write_views(views, found.layers, options.precision, writer);

    input.seek(0);
    check_header(input, con);
    con.print("Writing main body\n");
    if (!write_main_body(input, options, writer, con)) {
        fatal("%s changed while it was being read.\n", input.name().c_str());
    }
    writer.finish();
    output.close();
    return found.complete;
}

// "igeswrite *.dsn" makes the second design file the output.
void refuse_design_file(const std::string& name) {
    if (!equal_ignoring_case(extension_of(name), ".dsn")) return;
    auto existing = input_file::open(name);
    if (existing && read_db_header(*existing)) {
        fatal("Error opening %s: the output would replace a design file\n", name.c_str());
    }
    if (existing) existing->forget_as_input();
}

}  // namespace
}  // namespace iges_export

int igeswrite_main(const arguments& args, console& con) {
    using namespace iges_export;
    configuration config = set_program_dir(args[0]);
    con.print_error("igeswrite - Convert QUINTOR design files to IGES. Version 3.95\n");
    const export_options options = read_options(args, con);

    // The input is opened and the output name checked before the output is created, so a run that
    // is refused at either step never gets to create it.
    input_file input = opened_or_exit(con, open_data_file(config, options.files[0], dsn_files));
    const std::string name = output_file_name(config, options.files, igs_files);
    refuse_design_file(name);
    // Without all of its directory an IGES file is of no use: a run that stops leaves none.
    output_file output = opened_or_exit(con, output_file::create(name, {&input.source()}));
    return exit_status(translate(input, output, options, con));
}

}  // namespace quintor
