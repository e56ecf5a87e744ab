// ncalload converts NCAL surface output, grids of bicubic Hermite patches, to a design file.

#include <algorithm>
#include <new>

#include "importers/common/bezier.h"
#include "importers/common/frame.h"
#include "importers/common/lines.h"
#include "importers/common/report.h"

namespace quintor {
namespace {

constexpr std::size_t order = 4;

// Four rows of four vectors, u along the rows. In Hermite form, a row or column holds the values
// at 0 and 1 and then the derivatives there.
using patch = std::array<vec3, order * order>;

// Converts in place, first along the rows and then along the columns. The values 0 and 6 with
// derivatives 3 and 9 become the Bezier poles 0, 1, 3, 6.
void hermite_to_bezier(patch& vectors) {
    const auto convert = [&vectors](std::size_t first, std::size_t stride) {
        const auto at = [&](std::size_t k) -> vec3& { return vectors[first + k * stride]; };
        // The end value sits where the second pole goes, so it is saved first. The next lines
        // likewise read each derivative before its slot is overwritten.
        const vec3 end = at(1);
        at(1) = at(0) + at(2) / 3;
        at(2) = end - at(3) / 3;
        at(3) = end;
    };
    // Rows 2 and 3 hold derivatives in v and are converted like the others, so each column is
    // still in Hermite form when its turn comes.
    for (std::size_t row = 0; row < order; ++row) convert(row * order, 1);
    for (std::size_t column = 0; column < order; ++column) convert(column, order);
}

// D and E do not count: they begin exponents.
bool ncal_has_letter(std::string_view line) {
    // "WING" counts as a name, while "1.5D+03" does not. A name made up of D and E alone would be
    // taken for numbers.
    return std::ranges::any_of(line, [](char c) { return is_letter(c) && !is_exponent_letter(c); });
}

struct patch_counts {
    std::size_t nu;
    std::size_t nv;
};

// A missing number becomes 0 and fails the same test as a count below 1. The line is left behind
// the two counts, so that a caller can check what follows them.
std::optional<patch_counts> take_counts(std::string_view& line) {
    const int nu = take_integer(line).value_or(0);
    const int nv = take_integer(line).value_or(0);
    if (nu < 1 || nv < 1) return std::nullopt;
    return patch_counts{static_cast<std::size_t>(nu), static_cast<std::size_t>(nv)};
}

class ncal_reader {
public:
    explicit ncal_reader(import_run& run) : run_(run), lines_(run.input) {}

    int read() {
        run_.items.set_layer(0);
        while (const auto line = lines_.next_data(blanks, &run_.con)) {
            if (ncal_has_letter(*line)) {
                translate_surfaces();
            } else {
                // The skip below runs for these lines as well, so a run of lines without a name
                // counts as one unknown item.
                ++unknown_;
            }
            ncal_skip_to_name();
        }
        print_report_heading(run_.con);
        run_.con.print(
            " No. Surfaces   Translated     Discarded \n"
            " ----------------------------------------\n"
            "    %3ld             %3ld            %3ld   \n\n"
            " No. Unknown items: %ld\n",
            surfaces_.translated + surfaces_.discarded, surfaces_.translated, surfaces_.discarded,
            unknown_);
        return status_after_report(run_.con, is_cut_);
    }

private:
    // Empty at the end of the input.
    std::string_view ncal_read_line() { return lines_.next_data(blanks).value_or(""); }

    // Handles one named surface, and goes on at once with the next when the failed one has already
    // consumed that name. Each attempt is counted, so a surface that ran short and the one behind
    // it both show in the report.
    void translate_surfaces() {
        std::optional<nsurf_body> surface;
        do {
            surface = ncal_surface();
            // Set anew by each attempt, so the last surface decides. A failure on a line without a
            // line end means that the input stopped there.
            is_cut_ = !surface && !lines_.has_line_end();
            // A surface refused by the writer counts as discarded. Moving the body out leaves the
            // optional engaged, so the loop condition still tells whether the reading succeeded.
            surfaces_.count(surface &&
                            run_.items.write(run_.display.applied_to(std::move(*surface))));
        } while (!surface && failed_on_next_name());
    }

    // A surface with lines missing runs into the name of the next. What tells that from a damaged
    // line is the count line behind it.
    bool failed_on_next_name() {
        // The line in hand is the one that ncal_surface stopped at. Without a letter it can't be a
        // name.
        if (!ncal_has_letter(lines_.text())) return false;
        std::string_view line = ncal_read_line();
        // The line was only looked at; ncal_surface has to read it again as its count line.
        lines_.put_back();
        // Exactly two counts must stand there: "3 2" confirms a name, while "1 2 3" leaves a rest
        // and marks the line before it as damaged.
        return take_counts(line) && trim(line).empty();
    }

    // Reads the count line, then 16 lines of one vector each for every patch: counts of 3 and 2
    // mean 6 patches and 96 lines. On failure the line that did not fit stays the current one,
    // which failed_on_next_name relies on.
    std::optional<nsurf_body> ncal_surface() {
        std::string_view line = ncal_read_line();
        const auto counts = take_counts(line);
        if (!counts) return std::nullopt;

        std::vector<vec3> poles;
        for (std::size_t left = counts->nu * counts->nv; left > 0; --left) {
            patch vectors;
            for (vec3& vector : vectors) {
                const auto read = leading_point(ncal_read_line());
                if (!read) return std::nullopt;
                vector = *read;
            }
            hermite_to_bezier(vectors);
            // The poles grow with the patches really read, so a large count in a short file does
            // not allocate for all of them in advance.
            poles.insert(poles.end(), vectors.begin(), vectors.end());
        }
        return join_patches(even_spans(order, counts->nu, 1.0), even_spans(order, counts->nv, 1.0),
                            poles);
    }

    // Passes over leftover number lines and puts the name back, so that the loop in read() gets it
    // as its next line.
    void ncal_skip_to_name() {
        std::string_view line = ncal_read_line();
        while (!line.empty() && !ncal_has_letter(line)) line = ncal_read_line();
        lines_.put_back();
    }

    import_run& run_;
    line_reader lines_;
    tally surfaces_;
    long unknown_ = 0;
    bool is_cut_ = false;  // the input ends inside a surface
};

// Memory that runs out at any point of the reading ends the import with a failure status, without
// the report.
int read_ncal_file(import_run& run) {
    try {
        return ncal_reader(run).read();
    } catch (const std::bad_alloc&) {
        run.con.print("Out of memory, Exiting \n");
        return exit_failure;
    }
}

constexpr importer ncalload{
    .banner = "ncalload - Convert a NCAL file to a Quintor design file. Version 3.98\n",
    .synopsis = "ncalload [-c] [-u#] [-v#] infile[.out] [outfile[.dsn]]\n\n",
    .options_help = surface_options_help,
    .optstring = surface_options,
    .ignored_options = "",
    .fewest_display_curves = std::nullopt,
    .input_kind = ncal_files,
    .header = {DB_SIGNATURE, DB_VERSION_MIN, "NO AUTHOR", "FILE FROM ncalload"},
    .layer_format = "NCAL layer %d",
    .read = read_ncal_file};

}  // namespace

int ncalload_main(const arguments& args, console& con) { return run_importer(ncalload, args, con); }

}  // namespace quintor
