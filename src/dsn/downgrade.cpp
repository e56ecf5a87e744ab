// downgrade rewrites design files of version 301 as version 300.

#include <algorithm>

#include "dsn/format/reader.h"
#include "dsn/format/writer.h"
#include "dsn/tools.h"

namespace quintor {
namespace {

constexpr std::string_view usage_text =
    "\ndowngrade file1[.dsn] [file2[.dsn] ...]\n\n"
    " Writes an old dsn format file with a .tmp extension\n"
    " Supports wild cards.\n";

// Brings items into the old layout, which knows no limits outside a surface's natural range.
class converter {
public:
    // Stays true once any surface was cut back. downgrade_file makes a new converter for each
    // file, so the answer covers one file.
    bool clamped() const { return clamped_; }

    void operator()(surface_body& surface) {
        db_surf& head = surface.head;
        // A surface of 4 columns runs from 0 to 3, so a range of -0.5 to 3.2 becomes 0 to 3 and
        // counts as clamped. Subtracting 1.0 keeps the sum in double, where 0 columns give -1
        // instead of wrapping round.
        clamp(head.startu, head.endu, 0, head.ncols - 1.0);
        clamp(head.startv, head.endv, 0, head.nrows - 1.0);
        set_old_layout(head);
    }

    void operator()(nsurf_body& surface) {
        db_nsurf& head = surface.head;
        // With order 0, the index order - 1 below would wrap to a huge number.
        if (head.orderu == 0 || head.orderv == 0) return;  // it has no range
        // The natural range lies between these two knots: with order 4 and 6 points, from
        // uknots[3] to uknots[6].
        clamp(head.startu, head.endu, surface.uknots[head.orderu - 1], surface.uknots[head.nptsu]);
        clamp(head.startv, head.endv, surface.vknots[head.orderv - 1], surface.vknots[head.nptsv]);
    }

    void operator()(spline_body& spline) { set_old_layout(spline.head); }
    // Takes each body type without an overload of its own; the exact overloads above win over this
    // template.
    void operator()(auto& /*unchanged*/) {}

private:
    void clamp(double& start, double& end, double first, double last) {
        // Compares before the values change, or nothing would seem clamped. A range that ends
        // exactly on a limit does not count, and not-a-number passes through unchanged.
        clamped_ = clamped_ || start < first || end > last;
        start = std::max(start, first);
        end = std::min(end, last);
    }

    bool clamped_ = false;
};

std::optional<db_header> accept_header(input_file& input, console& con) {
    const auto header = read_db_header(input);
    if (!header) {
        con.print_error("Wrong type of file!!\n");
        return std::nullopt;
    }
    con.print("Version = %hu\n", header->version);
    // Only the newest version is accepted, because the converter starts from its layout.
    if (header->version != DB_VERSION) {
        con.print_error(header->version == DB_VERSION_OLD
                            ? "File already in old format.\n"
                            : "Incorrect version number for downgrade.\n");
        return std::nullopt;
    }
    con.print("Author : %s\nTitle : %s\n", header->author.str().c_str(),
              header->title.str().c_str());
    return header;
}

bool downgrade_file(input_file& input, console& con) {
    auto header = accept_header(input, con);
    // The header is judged first, so a refused file leaves no copy behind. The one test of `copy`
    // below covers both failures.
    auto copy = header ? create_copy(input, con) : std::nullopt;
    if (!copy) return false;
    // Lowered before the writer is made, since the writer gets its version from this header.
    header->version = DB_VERSION_OLD;
    db_writer writer(*copy, *header);

    converter convert;
    db_reader items(input);
    while (items.next()) {
        // `convert` is passed as an lvalue, so its clamped state carries over from item to item.
        std::visit(convert, items.item().body);
        writer.copy(items.item());
    }

    const db_read outcome = items.outcome();
    const bool cut = outcome == db_read::cut_header || outcome == db_read::cut_body;
    if (cut) con.print("Incomplete last item / Illegal type in file.\nTruncating output file.\n");
    // A cut item is left out and the end marker closes the copy. When the input has its own end
    // marker, a new one is written instead of copying it.
    if (cut || outcome == db_read::end_marker) writer.write_end_marker();
    if (outcome == db_read::no_layout) {
        // A type without a layout cannot be walked past, so its item is written and the rest of
        // the input follows unconverted. This order keeps the bytes in sequence.
        writer.copy(items.item());
        copy_rest(input, *copy);
    }
    if (convert.clamped()) {
        con.print("DSN file contained extended surfaces which were truncated back.\n");
        con.print("Please check the two files for changes.\n");
    }
    copy->close();
    // A cut file counts as a failure although its shortened copy is complete; an unknown type does
    // not.
    return !cut;
}

}  // namespace

int downgrade_main(const arguments& args, console& con) {
    con.print_error("downgrade-Convert a new dsn file to the old format. Version 3.97\n");
    if (args.size() == 1) {
        con.err().write(usage_text);
        return exit_success;
    }
    return for_each_design_file(args, {args.begin() + 1, args.end()}, con,
                                [&](input_file& input) { return downgrade_file(input, con); });
}

}  // namespace quintor
