// dbrepair checks design files and writes repaired copies: bad items marked deleted, an incomplete
// last item cut off, the version corrected.

#include "dsn/format/checks.h"
#include "dsn/format/reader.h"
#include "dsn/format/writer.h"
#include "dsn/tools.h"
#include "platform/text.h"
#include "util/getopt.h"

namespace quintor {
namespace {

constexpr std::string_view usage_text =
    "dbrepair [-w] [-l#l file[.dsn] \n\n"
    "-w = Do not write a '.TMP' file \n"
    "-l5 = Do not write anything on layer 5 to the '.TMP' file\n";

// Here -w switches the copy off, the reverse of its meaning in dbdump.
struct repair_options {
    bool check_only = false;
    layer_marks layers;
};

// The header, with a version that is known or that the user had corrected.
std::optional<db_header> accept_header(input_file& input, console& con) {
    auto header = read_db_header(input);
    if (!header) {
        con.print("Error : wrong type of file.n");
        return std::nullopt;
    }
    const std::uint16_t version = header->version;
    con.print("Version = %hu\n", version);
    // Only these three versions pass without a question; a number between them does not.
    if (version != DB_VERSION_MIN && version != DB_VERSION_OLD && version != DB_VERSION) {
        con.print_error("DSN file : %s\nWrong version of file.\n", input.name().c_str());
        con.print_error("Do you want to correct the version number (y,n)?\n");
        // Anything but an answer that begins with y or Y refuses the file, an empty line included.
        if (!to_upper(con.answer_line()).starts_with('Y')) {
            print_wrong_version(con.err(), version);
            return std::nullopt;
        }
        // Changes only the header in memory. It reaches a file through the writer that repair_walk
        // makes from it, so with -w nothing is corrected on disk.
        header->version = DB_VERSION;
    }
    con.print("Author : %s\nTitle : %s\n", header->author.str().c_str(),
              header->title.str().c_str());
    return header;
}

// One walk over the items of a file.
class repair_walk {
public:
    // Without a copy, the walk only checks.
    repair_walk(const db_header& header, std::optional<output_file>& copy, console& con)
        : header_(header), con_(con) {
        // The writer works on the caller's output file, which therefore has to outlive the walk.
        // From here on, an empty writer_ is what tells the methods that they only check.
        if (copy) writer_.emplace(*copy, header);
    }

    // A bad item is not dropped: it gets the deleted flag and is copied in its place. Excess knots
    // and a newer type of spline bring messages but leave good_ alone, so such a file can still be
    // reported as good.
    void check_item(db_item& item) {
        warn_of_excess_knots(item.body);
        check_version(item.body);
        if (!is_plausible(item)) {
            good_ = false;
            item.header.flags |= DB_DELETED;
            con_.print("%s, type is %s, layer = %d, color = %d\n",
                       writer_ ? " Deleting item" : " Item is bad", db_type_name(item.header.type),
                       item.header.layer, item.header.color);
        }
        if (!writer_) return;
        // The names are terminated just before writing, so the copy gets the corrected text. A
        // checking walk has returned by now.
        if (auto* layer = std::get_if<db_layer>(&item.body)) layer->name.terminate();
        if (auto* view = std::get_if<view_record>(&item.body)) view->name.terminate();
        writer_->copy(item);
    }

    // Call it once, after the last item and before the copy is closed, since it may still write.
    // `last` is the item on which the walk stopped, which check_item has not seen.
    void finish(db_read outcome, const db_item& last) {
        if (outcome == db_read::end_of_file) {
            if (good_) con_.print("File is good.\n");
        } else if (outcome == db_read::end_marker || outcome == db_read::no_layout) {
            con_.print("type = %d \nWrong type in file\n", last.header.type);
            // The item that stopped the walk is carried over as it is, whether it is the end
            // marker or a type without a layout.
            if (writer_) writer_->copy(last);
        } else if (writer_) {
            con_.print(" Last item incomplete, file being truncated\n");
            // The cut item was not passed to the writer, so the end marker takes its place and the
            // copy ends after the last whole item.
            writer_->write_end_marker();
        } else {
            con_.print(" Last item incomplete.\n");
        }
    }

private:
    void warn_of_excess_knots(const db_body& body) {
        // Prints one line for each excess knot, so a count of 3 gives three lines and 0 gives
        // none. `count` is a copy and may be counted down.
        const auto warn = [this](const char* prefix, std::size_t count) {
            while (count-- > 0) con_.print("%sKnots duplicated more than the order.\n", prefix);
        };
        if (const auto* curve = std::get_if<ncurve_body>(&body)) {
            warn("Warning, ", count_excess_knots(curve->knots, curve->head.order));
        } else if (const auto* surface = std::get_if<nsurf_body>(&body)) {
            warn("", count_excess_knots(surface->uknots, surface->head.orderu));
            warn("", count_excess_knots(surface->vknots, surface->head.orderv));
        }
    }

    // Intersection records with a curve parameter need version 300.
    void check_version(const db_body& body) {
        const auto* spline = std::get_if<spline_body>(&body);
        // Once the version has been raised below, this test returns early for later splines, so
        // the header is rewritten at most once. A checking walk does not raise it and prints the
        // message for each such spline.
        if (spline == nullptr || !spline->inter || header_.version >= DB_VERSION_OLD) return;
        if ((spline->inter->head.flags & DB_INTER_PARAM) == 0) return;
        con_.print("File has newer type of spline.\n");
        if (!writer_) return;
        header_.version = DB_VERSION_OLD;
        writer_->rewrite_header(header_);
        con_.print_error("Database version being set to %d.\n", header_.version);
    }

    // A copy of its own, so raising the version does not touch the caller's header.
    db_header header_;
    console& con_;
    std::optional<db_writer> writer_;
    bool good_ = true;
};

// A file that was walked is a success, whatever was found in it.
bool repair_file(input_file& input, const repair_options& options, console& con) {
    // The copy is made before the header is read, so a file whose copy cannot be made is given up
    // before any question about its version.
    auto copy = options.check_only ? std::nullopt : create_copy(input, con);
    if (!options.check_only && !copy) return false;
    const auto header = accept_header(input, con);
    if (!header) return false;

    repair_walk walk(*header, copy, con);
    db_reader items(input);
    while (items.next()) {
        // Layer marks go on first, so that the header is complete when check_item copies the item.
        // Items on marked layers are still checked.
        options.layers.apply(items.item().header);
        walk.check_item(items.item());
    }
    // Has to come before close(), because it may add the last item or an end marker.
    walk.finish(items.outcome(), items.item());
    if (copy) copy->close();
    return true;
}

}  // namespace

int dbrepair_main(const arguments& args, console& con) {
    con.print_error("dbrepair-Read a dsn file and write a new file. Version 3.97\n");

    repair_options options;
    option_parser parser(args, "wl:du", con);
    bool show_usage = args.size() == 1;
    for (std::optional<option> opt; !show_usage && (opt = parser.getopt());) {
        switch (opt->letter) {
            case 'w': options.check_only = true; break;
            case 'l': options.layers.mark(opt->optarg, con); break;
            // Accepted without any effect, so command lines that give -d still run.
            case 'd': break;
            default: show_usage = true;
        }
    }
    if (show_usage) {
        con.err().write(usage_text);
        return exit_status(!parser.failed());
    }
    return for_each_design_file(args, parser.operands(), con, [&](input_file& input) {
        return repair_file(input, options, con);
    });
}

}  // namespace quintor
