// spacload converts a SPAC file to a design file.

#include "importers/common/bezier.h"
#include "importers/common/frame.h"
#include "importers/common/keywords.h"
#include "importers/common/lines.h"
#include "importers/spacload/three_point_arc.h"

namespace quintor {
namespace {

// Several keywords can share an action: POINT and LIGNE both connect their points, and PLAN, PIECE
// and SPAC are only echoed to the console.
enum class action { connect, arc, circle, curve, surface, polyline, mesh, print, end };

constexpr int highest_order = 21;
constexpr int most_points = db_max_count;

// Either `points` is set, and the head needs no count, or `highest_count` is, and size_of takes N
// and perhaps M from the head. Kinds that are printed or end the file have neither, as they carry
// no data lines.
struct statement_kind {
    std::string_view keyword;
    action what;
    int points = 0;         // of a kind whose head gives no count
    int highest_count = 0;  // of N and M, for the others
    bool has_rows = false;  // N rows of M points
};

// In the order of the report.
constexpr std::array<statement_kind, 12> statement_kinds = {{
    {"POINT", action::connect, 1},
    {"LIGNE", action::connect, 2},
    {"ARC", action::arc, 3},
    {"CERCLE", action::circle, 3},
    {"C,POLES", action::curve, 0, highest_order},
    {"S,POLES", action::surface, 0, highest_order, true},
    {"C,POINTS", action::polyline, 0, most_points},
    {"S,POINTS", action::mesh, 0, most_points, true},
    {"PLAN", action::print},
    {"PIECE", action::print},
    {"SPAC", action::print},
    {"FIN", action::end},
}};

// The index in statement_kinds.
std::optional<std::size_t> spac_statement_kind(std::string_view head) {
    return kind_of_statement(statement_kinds, head);
}

// What follows the word `key` in the parameters; empty when it is not there.
std::string_view behind_key(std::string_view parameters, std::string_view key) {
    // Tries each occurrence until one stands as a word of its own. In "PLAN N=4" the N of PLAN has
    // a letter before it and is passed over; the second gives "4". Digits may touch the key, so
    // "N4" gives "4" too.
    for (std::size_t at = parameters.find(key); at != std::string_view::npos;
         at = parameters.find(key, at + 1)) {
        const std::string_view rest = parameters.substr(at + key.size());
        const bool begins_word = at == 0 || !is_letter(parameters[at - 1]);
        if (begins_word && (rest.empty() || !is_letter(rest.front()))) {
            return skip_any(rest, " \t=");
        }
    }
    return {};
}

std::optional<int> spac_head_int(std::string_view parameters, std::string_view key) {
    std::string_view value = behind_key(parameters, key);
    return take_integer(value);
}

std::optional<int> spac_next_int(std::string_view rest) {
    // The comma is skipped here but not in behind_key: in "N=4,5" the number behind N is followed
    // directly by that of M.
    rest = skip_any(rest, " \t=,");
    return take_integer(rest);
}

// The data lines of a statement.
struct grid_size {
    int rows;
    int columns;
};

// Gives the rows and columns of points to read, or none when a count is missing or out of range.
// The kinds without rows are treated as a single row.
std::optional<grid_size> size_of(const statement_kind& kind, std::string_view parameters) {
    if (kind.points > 0) return grid_size{1, kind.points};
    const auto allowed = [&kind](std::optional<int> count) {
        // Both counts need at least 2, so a curve has two poles or more and a mesh two rows or
        // more.
        return count && *count >= 2 && *count <= kind.highest_count;
    };

    std::string_view rest = behind_key(parameters, "N");
    // Taking N also moves `rest` behind it, where the search for M goes on.
    const auto n = take_integer(rest);
    if (!allowed(n)) return std::nullopt;
    if (!kind.has_rows) return grid_size{1, *n};

    auto m = spac_next_int(rest);
    // "N=4,5" has M right behind N. In "N=4, M=5" a letter comes first, so M is looked up by its
    // key. The key is tried only when no number follows; one that is out of range refuses the
    // statement.
    if (!m) m = spac_head_int(parameters, "M");
    if (!allowed(m)) return std::nullopt;
    return grid_size{*n, *m};
}

// Expects as many points as `size` tells. The arc cases index three of them, which the table
// guarantees for ARC and CERCLE.
std::optional<db_body> make_body(action what, grid_size size, std::vector<vec3> points,
                                 display_curves display) {
    const auto one_span = [](int order) { return even_spans(order, 1, 1.0); };
    switch (what) {
        case action::arc:
        case action::circle:
            return arc_through_points(points[0], points[1], points[2], what == action::circle,
                                      import_tolerances);
        // One span makes the order equal to the number of poles: 4 poles give a cubic.
        case action::curve: return make_ncurve(one_span(size.columns).knots(), std::move(points));
        case action::surface:
            return display.applied_to(
                bezier_surface(one_span(size.columns), one_span(size.rows), std::move(points)));
        case action::polyline: return make_pline(std::move(points));
        case action::mesh: return make_lmesh(size.rows, size.columns, std::move(points));
        // Only POINT and LIGNE come here, since read() deals with the kinds to print and with the
        // end itself.
        default: return connect_points(std::move(points));
    }
}

// Reads one statement at a time: a head, its data lines, and a closing "**" line. The flags record
// how the last line read relates to that closing line, so that a failed statement can be passed
// over without losing the head of the next.
class spac_reader {
public:
    explicit spac_reader(import_run& run)
        : run_(run), lines_(run.input), tallies_(tallies_of(statement_kinds)) {}

    int read() {
        while (const auto line = lines_.next_data(padding, &run_.con)) {
            // Taken from the line as it stands, before without_label strips a label or moves on to
            // another line.
            const bool is_head = is_letter(line->front());
            const std::string_view head = without_label(*line);
            const auto index = spac_statement_kind(head);
            if (!index) {
                // An unrecognized last line without a line end may be a keyword broken off by the
                // end of the input, so the file is reported as cut. Other unknown lines are
                // skipped without being counted.
                if (is_head && !lines_.has_line_end() && begins_keyword(statement_kinds, head)) {
                    is_cut_ = true;
                }
                continue;
            }
            const statement_kind& kind = statement_kinds[*index];
            // Whatever stands behind FIN is not read.
            if (kind.what == action::end) break;
            if (kind.what == action::print) {
                run_.con.out().write(head);
                run_.con.out().write("\n");
                continue;
            }
            // Must be cleared for each statement: if it were still set from the one before,
            // spac_skip_statement would stop at once and leave the data lines to be taken for
            // heads.
            closed_ = false;
            tallies_[*index].count(translate(kind, head.substr(kind.keyword.size())));
            // Needed after success as well, because read_points stops at the last point and the
            // "**" line is still to come.
            spac_skip_statement();
        }
        translation_report(run_.con, "SPAC", tallies_);
        return status_after_report(run_.con, is_cut_);
    }

private:
    static constexpr std::string_view padding = " \t(";

    // A further line of the statement in hand; empty at the end of the input.
    std::string_view spac_read_line() {
        const std::string_view line = lines_.next_data(padding).value_or("");
        // Tests the flag as the line before left it. With FIN in place of "**", the first call
        // sets the flag and the next finds the end of the input, which then does not count as a
        // cut.
        if (line.empty() && !closed_by_end_) is_cut_ = true;
        if (!line.empty()) closed_by_end_ = line.starts_with("FIN");
        // Overwritten by each line, so it holds only while "**" is the latest line read.
        closed_ = line.starts_with("**");
        return line;
    }

    std::optional<vec3> spac_read_point() { return leading_point(spac_read_line(), ","); }

    void spac_skip_statement() {
        // The reading is all in the condition. It stops at the "**" line or at the end of the
        // input.
        while (!closed_ && !spac_read_line().empty()) {
        }
    }

    // "L1: LIGNE LAYER=2" gives "LIGNE LAYER=2". When nothing follows the colon, the head is the
    // next line.
    std::string_view without_label(std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return line;
        const std::string_view head = trim_left(line.substr(colon + 1));
        return head.empty() ? spac_read_line() : head;
    }

    bool translate(const statement_kind& kind, std::string_view parameters) {
        const auto size = size_of(kind, parameters);
        const auto layer = spac_head_int(parameters, "LAYER");
        // A statement needs a layer as well as a valid size. Both are checked before any data line
        // is read, which leaves all of them to spac_skip_statement.
        if (!size || !layer) return false;
        auto points = read_points(*size);
        if (!points) return false;
        auto body = make_body(kind.what, *size, std::move(*points), run_.display);
        // The layer is set just before the write, so a statement whose points can't be read does
        // not change it.
        run_.items.set_layer(*layer);
        // False also when no body could be made or the writer refused it; the tally counts these
        // alike.
        return body && run_.items.write(std::move(*body));
    }

    std::optional<std::vector<vec3>> read_points(grid_size size) {
        std::vector<vec3> points;
        // Room for the first row only; further rows let the vector grow.
        points.reserve(size.columns);
        for (int row = 0; row < size.rows; ++row) {
            if (row > 0) spac_read_line();  // whatever it holds, it parts the rows
            for (int column = 0; column < size.columns; ++column) {
                // Kept because reading the next line overwrites closed_. It can be true only at
                // the start of a later row, when the line between the rows was "**".
                const bool was_closed = closed_;
                const auto point = spac_read_point();
                if (!point) {
                    // With rows missing, that "**" was the end and this line is the next head.
                    if (was_closed) lines_.put_back();
                    // If 3 rows are announced and 2 are present, the "**" is consumed as the line
                    // between rows and the next head fails as a point. Restoring the flag makes
                    // spac_skip_statement stop at once, and read() then gets that head.
                    closed_ = closed_ || was_closed;
                    return std::nullopt;
                }
                points.push_back(*point);
            }
        }
        return points;
    }

    import_run& run_;
    line_reader lines_;
    std::vector<tally> tallies_;
    bool closed_ = false;         // the statement's "**" line has been read
    bool closed_by_end_ = false;  // "FIN" stood in its place
    bool is_cut_ = false;         // the input ends inside a statement
};

int read_spac_file(import_run& run) { return spac_reader(run).read(); }

constexpr importer spacload{
    .banner = "spacload - Convert a SPAC file to a Quintor design file. Version 3.98\n",
    .synopsis = "spacload [-c] [-u#] [-v#] infile[.spa] [outfile[.dsn]]\n\n",
    .options_help = surface_options_help,
    .optstring = surface_options,
    .input_kind = spac_files,
    .header = {DB_SIGNATURE, DB_VERSION_MIN, "NO AUTHOR", "FILE FROM spacload"},
    .layer_format = "SPAC layer %d",
    .read = read_spac_file};

}  // namespace

int spacload_main(const arguments& args, console& con) { return run_importer(spacload, args, con); }

}  // namespace quintor
