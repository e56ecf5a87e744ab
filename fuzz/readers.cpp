/*
 * Ties each source of fuzzed bytes to the command lines that read it, and prepares the current
 * directory for such a run. The table is built once from two lists, and the other functions work
 * from one row of it: seed_files finds starting inputs, copy_needed_samples brings companion
 * files, and place_input stores the bytes and returns the standard input. Files are written under
 * relative names, so a caller has to be in a folder of its own before it copies or places
 * anything.
 */
#include "fuzz/readers.h"

#include <algorithm>
#include <filesystem>

#include "platform/paths.h"
#include "platform/text.h"

namespace quintor::fuzz {
namespace {

// make-samples fills it when the project is built.
const std::filesystem::path samples_folder = SAMPLES_DIR;

// Goes into `needs`, which is split at blanks, so whatever is joined to it has to bring its own
// blank, as " quintor.set" does.
const std::string libraries = "quintor.tol quintor.mat";

std::vector<invocation> pathmove_runs() {
    const auto menu = [](const std::string& answers) {
        // The first answer names the file that the pathmove row gives as its `output`, so the two
        // have to change together. The closing 0 is added here, and the lists below hold only what
        // lies between.
        return invocation{"pathmove in", "out.inc\n" + answers + "0\n"};
    };
    return {
        menu("1\n1\n2\n3\n"                             // translate,
             "2\n30\n2\n0\n0\n0\nN\n"                   // rotate,
             "4\n2\n"),                                 // mirror
        menu("3\n2\n1\n2\n3\n0.1\n0\n0\n0\n"),          // scale, each axis by its own factor
        menu("7\n2\n90\n1\n"),                          // index
        menu("8\nY\n0\n0\n0\n-1\n0\n5\n0\n90\n0.1\n"),  // wrap
        menu("9\n0.1\n"),                               // reverse
    };
}

// Enter takes the default of each question.
invocation postgen(const std::string& toolpath, int machine) {
    // Each answer is an empty line. postgen("in", 2) becomes `postgen in 2` with 30 of them, and a
    // program that asked more would meet the end of its input.
    constexpr std::size_t most_questions = 30;
    return {"postgen " + toolpath + " " + std::to_string(machine),
            std::string(most_questions, '\n')};
}

reader importer(const std::string& program, const std::string& extension) {
    return {program, {{program + " in"}}, "in." + extension, "in.dsn", "*." + extension};
}

// One row for each program, named after it.
std::vector<reader> program_inputs() {
    // Rows without field names depend on the order of the fields in `reader`; a field inserted
    // among the first six would shift their values. Rows that set a flag name their fields, and
    // the others leave the flags false.
    return {
        {.name = "dbdump",
         .runs = {{"dbdump -w -l1 in"}},
         .input = "in.dsn",
         .output = "in.tmp",
         .seeds = "*.dsn"},
        {"dbrepair", {{"dbrepair in", "y\n"}}, "in.dsn", "in.tmp", "*.dsn"},
        {"downgrade", {{"downgrade in"}}, "in.dsn", "in.tmp", "*.dsn"},
        {"igeswrite", {{"igeswrite in"}}, "in.dsn", "in.igs", "*.dsn"},
        {"igescount", {{"igescount in"}}, "in.igs", standard_stream, "*.igs"},
        {"lineends", {{"lineends in out 2"}, {"lineends in out 1 80"}}, "in", "out", "*.nc"},
        importer("igesload", "igs"),
        importer("vdaload", "vda"),
        importer("spacload", "spa"),
        importer("fstload", "fst"),
        importer("desload", "des"),
        importer("csfload", "csf"),
        importer("ncalload", "out"),
        {"cadlsurf", {{"cadlsurf in.cdl"}}, "in.cdl", "in.dsn", "patch.cdl"},
        {"gridload", {{"gridload in"}}, "in.cdl", "in.dsn", "mesh.cdl"},
        {"clload", {{"clload in"}, {"clload -cs in"}}, "in.apt", "in.inc", "*.apt"},
        {"ncload",
         {{"ncload in", "0\n0.25\nN\n"}, {"ncload -l -a in", "0.03\nY\n"}},
         "in.nc",
         "in.inc",
         "*.nc"},
        {.name = "pathdump",
         .runs = {{"pathdump in"}},
         .input = "in.inc",
         .output = standard_stream,
         .seeds = "*.inc",
         .needs = libraries,
         .lists_input = true},
        {"clwrite", {{"clwrite in"}, {"clwrite -w5 in"}}, "in.inc", "in.apt", "*.inc", libraries},
        {"pathjoin", {{"pathjoin out in in"}}, "in.inc", "out.inc", "*.inc"},
        {"pathparams",
         {{"pathparams in"}, {"pathparams -wm in"}},
         "in.inc",
         standard_stream,
         "*.inc",
         libraries + " quintor.set"},
        {"pathmove", pathmove_runs(), "in.inc", "out.inc", "*.inc"},
        {"pathdraw", {{"pathdraw in"}, {"pathdraw -w in"}}, "in.inc", "in.dsn", "*.inc"},
        {"cadlwrite", {{"cadlwrite in"}, {"cadlwrite -w in"}}, "in.inc", "in.cdl", "*.inc"},
        {"postgen",
         {postgen("in", 1), postgen("in", 2)},
         "in.inc",
         "in.NCC",
         "*.inc",
         "postform.luc"},
    };
}

// A row's name need not be a program here: `quintor.tol` runs pathparams, which reader::program()
// takes from the first word of the first run. Often the bytes become a companion file or the
// answers, while the file on the command line is a fixed sample.
std::vector<reader> other_inputs() {
    // Shared by the rows for the three files that `pathparams every` reads besides its input. Each
    // of those rows lists the other two in `needs` but not its own, since place_input creates that
    // one.
    const std::vector<invocation> library_users = {{"pathparams every"}};
    const std::string sheet = "every.inc quintor.set";
    return {
        {.name = "QUINTOR.CFG",
         .runs = {{"pathparams every"}, {"pathparams elsewhere"}},
         .input = "QUINTOR.CFG",
         .output = standard_stream,
         .seeds = "QUINTOR.CFG",
         .needs = sheet + " " + libraries,
         .names_files = true},
        {.name = "igesload.cfg",
         .runs = {{"igesload link"}},
         .input = "igesload.cfg",
         .output = "link.dsn",
         .seeds = "igesload.cfg",
         .needs = "link.igs",
         .names_files = true},
        {"quintor.tol", library_users, "quintor.tol", standard_stream, "*.tol",
         sheet + " quintor.mat"},
        {"quintor.mat", library_users, "quintor.mat", standard_stream, "*.mat",
         sheet + " quintor.tol"},
        {"quintor.set", library_users, "quintor.set", standard_stream, "*.set",
         "every.inc " + libraries},
        {"igesload-uv", {{"igesload in"}}, "in.igs", "in.dsn", "*.igs", "uv/igesload.cfg"},
        {"igesload-xyz", {{"igesload in"}}, "in.igs", "in.dsn", "*.igs", "xyz/igesload.cfg"},
        {"postform.luc",
         {postgen("every", 1), postgen("bracket", 1), postgen("wrapped", 1), postgen("turned", 2)},
         "postform.luc",
         "*.NCC",
         "*.luc odd/*.luc",
         "every.inc everyx.inc bracket.inc wrapped.inc turned.inc"},
        {"postgen-odd",
         {postgen("every", 1), postgen("every", 2), postgen("every", 3)},
         "every.inc",
         "every.NCC",
         "*.inc",
         "odd/postform.luc everyx.inc"},
        {.name = "pathjoin-list",
         .runs = {{"pathjoin out -f list"}},
         .input = "list",
         .output = "out.inc",
         .seeds = "*.lst",
         .needs = "bracket.inc slot.inc",
         .names_files = true},
        {.name = "pathmove-answers",
         .runs = {{"pathmove bracket", "out.inc\n"}},
         .input = standard_stream,
         .output = "out.inc",
         .seeds = "*.keys",
         .needs = "bracket.inc",
         .sets_amounts = true},
        {"dsnlinks", {{"dsnlinks in.dsn"}}, "in.dsn", "in.tmp", "*.dsn"},
    };
}

// A path that began at the root or climbed out of the folder would reach the user's own files.
std::string kept_in_folder(std::string_view bytes) {
    // With `/` as a separator, "/tmp/a" becomes "_tmp/a" and "../x/y" becomes ".._x/y". A
    // separator survives only right after a letter, so "a1/b" changes too. The length stays the
    // same.
    std::string text(bytes);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_one_of(text[i], path_separators) && (i == 0 || !is_letter(text[i - 1]))) {
            text[i] = '_';
        }
    }
    return text;
}

}  // namespace

// take_word cuts each word off the front of `rest`, which ends the loop. A run needs at least one
// word, because reader::program() takes the front of this list unchecked.
arguments invocation::words() const {
    arguments words;
    for (std::string_view rest = command; !rest.empty();) words.emplace_back(take_word(rest));
    return words;
}

const std::vector<reader>& readers() {
    // Built by the first call and constant from then on, so references and pointers into it stay
    // valid while the program runs.
    static const std::vector<reader> table = [] {
        std::vector<reader> rows = program_inputs();
        for (reader& row : other_inputs()) rows.push_back(std::move(row));
        return rows;
    }();
    return table;
}

const reader* find_reader(std::string_view name) {
    // The first match wins, so a second row of the same name could not be found by it. An unknown
    // name gives a null pointer.
    const auto row = std::ranges::find(readers(), name, &reader::name);
    return row == readers().end() ? nullptr : &*row;
}

std::vector<std::string> seed_files(const reader& row) {
    std::vector<std::string> patterns;
    for (std::string_view rest = row.seeds; !rest.empty();) {
        patterns.push_back(samples_folder / take_word(rest));
    }
    return expand_wildcards(patterns);
}

void copy_needed_samples(const reader& row) {
    for (std::string_view rest = row.needs; !rest.empty();) {
        const std::filesystem::path sample = samples_folder / take_word(rest);
        // Only the last part of the path is kept, so uv/igesload.cfg and xyz/igesload.cfg both
        // arrive as igesload.cfg. Without options, copy_file throws when the target exists, so a
        // folder can be filled only once.
        std::filesystem::copy_file(sample, sample.filename());
    }
}

std::string place_input(const reader& row, const invocation& run, std::string_view bytes) {
    // No file is made in this case. The fixed answers come first, so pathmove-answers still writes
    // to out.inc whatever the bytes say.
    if (row.input == standard_stream) return run.answers + std::string(bytes);
    opened<file> input = file::create(row.input, {});
    // The cleaned text is a temporary that the view points into, so it has to be written within
    // this same statement. The macro has to evaluate its argument in every build, or nothing would
    // be written.
    QUINTOR_ASSERT(input && !input->write(row.names_files ? kept_in_folder(bytes) : bytes).error);
    // Closed before the return, so that the program started next finds the whole input.
    QUINTOR_ASSERT(!input->close());
    return run.answers;
}

std::string file_bytes(const std::string& name) {
    opened<file> source = file::open(name);
    QUINTOR_ASSERT(source);
    // The string gets its full size first, because read_at fills the space it is given. An empty
    // file gives an empty string.
    std::string bytes(source->size(), '\0');
    source->read_at(0, bytes);
    return bytes;
}

}  // namespace quintor::fuzz
