// vdaload converts a VDA-FS file to a design file.

#include "importers/common/frame.h"
#include "importers/common/keywords.h"
#include "importers/vdaload/geometry.h"

namespace quintor {
namespace {

// read itself deals with header and end, translate with next_layer and discard; the others are
// elements and reach read_element.
enum class action { point, pset, circle, curve, surf, discard, next_layer, header, end };

struct statement_kind {
    std::string_view keyword;
    action what;
    std::string_view notice = {};  // printed for a kind that is discarded
};

// In the order of the report. A keyword is known by its beginning, so ENDSET stands before END.
constexpr std::array<statement_kind, 16> statement_kinds = {{
    {"POINT", action::point},
    {"PSET", action::pset},
    {"MDI", action::discard, "mdi\n"},
    {"CIRCLE", action::circle},
    {"CURVE", action::curve},
    {"SURF", action::surf},
    {"CONS", action::discard, "cons \n"},
    {"FACE", action::discard, "face \n"},
    {"TOP", action::discard, "top \n"},
    {"TMAT", action::discard, "tmat \n"},
    {"TLIST", action::discard, "tlist \n"},
    {"GROUP", action::discard, "group \n"},
    {"BEGINSET", action::next_layer},
    {"ENDSET", action::next_layer},
    {"HEADER", action::header},
    {"END", action::end},
}};

// The index in statement_kinds.
std::optional<std::size_t> vda_statement_kind(const vda_statement& statement) {
    return kind_of_statement(statement_kinds, statement.text);
}

// Carries out one import. read takes a line, looks up its kind and has the statement translated or
// discarded, until END, a statement that is cut off, or the end of the input. The elements pull
// their further lines from the same scanner, so after each one the loop goes on wherever that
// element stopped reading.
class vda_reader {
public:
    explicit vda_reader(import_run& run)
        : run_(run), scanner_(run.input), tallies_(tallies_of(statement_kinds)) {}

    int read() {
        while (const auto line = scanner_.vda_read_line()) {
            const vda_statement statement = split_statement(*line);
            const auto index = vda_statement_kind(statement);
            if (!index) {
                // Set anew by each unknown line, so an earlier one leaves no trace. A file that
                // breaks off at "C1 = CIR" has lost a statement, while a stray line of text has
                // not.
                is_cut_ = !statement.name.empty() && !scanner_.has_line_end() &&
                          begins_keyword(statement_kinds, statement.text);
                continue;
            }
            const statement_kind& kind = statement_kinds[*index];
            const std::string_view rest = statement.text.substr(kind.keyword.size());
            if (kind.what == action::end) break;
            if (kind.what == action::header) {
                // Must precede print_header, which reads further lines while the name is a view of
                // this one.
                open_layer(0, statement.name);
                is_cut_ = !print_header(rest);
            } else {
                const bool translated = translate(kind, statement.name, rest);
                tallies_[*index].count(translated);
                // A failed translation may stop in the middle of its parameters, and the kinds
                // that are discarded have read none. The remaining lines are passed over here.
                if (!translated) is_cut_ = !scanner_.discard_statement();
                // After a failed POINT this second skip meets the same '=' line and puts it back
                // again, so nothing is lost.
                if (kind.what == action::point) scanner_.vda_skip_statement();
            }
            if (is_cut_) break;
        }
        // Printed after a cut as well, so that the user sees what was converted up to there.
        translation_report(run_.con, "VDA", tallies_);
        return status_after_report(run_.con, is_cut_);
    }

private:
    bool translate(const statement_kind& kind, std::string_view name, std::string_view rest) {
        if (kind.what == action::next_layer) {
            // BEGINSET and ENDSET both move on by one, which keeps the elements behind a set out
            // of its layer: after layer 0 of the header, a first set gets 1 and what follows it 2.
            open_layer(run_.items.layer() + 1, name);
            return true;
        }
        if (kind.what == action::discard) {
            run_.con.out().write(kind.notice);
            // False makes read count the statement as not translated and pass over its lines.
            return false;
        }
        auto body = scanner_.begin_parameters(rest) ? read_element(kind.what) : std::nullopt;
        // An element that cannot be written counts as not translated, just like one that cannot be
        // read.
        return body && run_.items.write(std::move(*body));
    }

    std::optional<db_body> read_element(action what) {
        if (what == action::point) return vda_point(scanner_);
        if (what == action::pset) return vda_pset(scanner_);
        if (what == action::circle) return vda_circle(scanner_);
        if (what == action::curve) return vda_curve(scanner_, bezier_);
        // Only surf is left here. A new element needs its own branch above, or its parameters
        // would be read as those of a surface.
        auto surface = vda_surf(scanner_, bezier_);
        if (!surface) return std::nullopt;
        return run_.display.applied_to(std::move(*surface));
    }

    void open_layer(int number, std::string_view name) {
        run_.items.set_layer(number, name);
        run_.items.name_layer();
    }

    // Empty lines are not counted here. Where the sender did count them, the count reaches beyond
    // the header, and must not swallow the first statements. False when the input ends in it.
    bool print_header(std::string_view rest) {
        const auto count = scanner_.begin_parameters(rest) ? scanner_.vda_read_int() : std::nullopt;
        // Without a count nothing is printed, and read goes on with the lines that follow.
        if (!count) return !scanner_.has_ended();
        const long last_line = scanner_.line_number() + static_cast<long>(*count);
        for (std::size_t left = *count; left > 0; --left) {
            const auto line = scanner_.vda_read_line();
            // Too few lines of text are no cut if empty ones make up the count.
            if (!line) return scanner_.line_number() >= last_line;
            const vda_statement statement = split_statement(*line);
            // The name is required because header text may itself begin with a keyword, as in
            // "CURVES OF THE HOOD".
            if (scanner_.line_number() > last_line && !statement.name.empty() &&
                vda_statement_kind(statement)) {
                scanner_.put_back();
                break;
            }
            run_.con.out().write(*line);
            run_.con.out().write("\n");
        }
        return true;
    }

    import_run& run_;
    vda_scanner scanner_;
    // Kept for the whole file, so that the matrix inverted for one curve or surface serves the
    // later ones of the same order.
    power_to_bezier bezier_;
    // Shares its index with statement_kinds.
    std::vector<tally> tallies_;
    bool is_cut_ = false;  // the input ends inside a statement
};

int read_vda_file(import_run& run) { return vda_reader(run).read(); }

constexpr importer vdaload{
    .banner = "vdaload - Convert a VDA file to a Quintor design file.  Version 3.98\n",
    .synopsis = "vdaload [-c] [-u#] [-v#] infile[.vda] [outfile[.dsn]]\n\n",
    .options_help = surface_options_help,
    .optstring = surface_options,
    .input_kind = vda_files,
    .header = {DB_SIGNATURE, DB_VERSION_MIN, "NO AUTHOR", "FILE FROM vdaload"},
    .layer_format = "VDA Layer %d",
    .read = read_vda_file};

}  // namespace

int vdaload_main(const arguments& args, console& con) { return run_importer(vdaload, args, con); }

}  // namespace quintor
