/*
 * Lists what the benchmark runs: designs, toolpaths and the importers' formats, joined by
 * all_workloads(). An entry ties an input file to its writer and count, to commands that prepare
 * further files, and to trials that pair a command with a yardstick and perhaps with limits on
 * time and memory. The order of the trials matters, since later ones read files that earlier ones
 * write. Entries that leave a result design also name a function that counts what arrived in it.
 */
#include "bench/workloads.h"

#include "bench/inputs.h"
#include "dsn/format/reader.h"

namespace quintor::bench {
namespace {

using enum memory_target;

// With -c the output goes to the standard output, so the file stays in place for the next run and
// no compressed copy is written.
std::string gzip(const std::string& file) { return "gzip -6 -c " + file; }

// Writes answers to a program's questions into a file, one a line.
std::string answers(const std::string& file, const std::string& words) {
    // printf repeats its format for each argument. The words are not quoted, so the shell splits
    // them at blanks and also expands $(...) in them. "moved  9 0.1  0" becomes four lines.
    return "printf '%s\\n' " + words + " >" + file;
}

// The header has to be read before the items that follow it. A design without a readable one
// counts as 0. A weigh that returns bool adds 1 for each item it accepts.
int count_in_design(input_file& design, auto weigh) {
    if (!read_db_header(design)) return 0;
    int count = 0;
    for (db_reader items(design); items.next();) count += weigh(items.item());
    return count;
}

// Leaves out the layer and view items, which a design may hold besides its geometry and which are
// not part of the workload's count.
int shapes(input_file& design) {
    return count_in_design(design, [](const db_item& item) {
        return item.header.type != DB_LAYER && item.header.type != DB_VIEW;
    });
}

// Faces may arrive as either kind of surface. One without a boundary does not count, so a face
// that lost its trimming shows up as missing.
int trimmed_faces(input_file& design) {
    return count_in_design(design, [](const db_item& item) {
        const auto* hermite = std::get_if<surface_body>(&item.body);
        const auto* nurb = std::get_if<nsurf_body>(&item.body);
        return (hermite != nullptr && hermite->head.bnd != 0) ||
               (nurb != nullptr && nurb->head.bnd != 0);
    });
}

// A trial without a number has its ratio printed but not judged. In the mixed workload igeswrite
// has to come before igescount, lineends and igesload, because it makes the mixed.igs that they
// and their yardstick read. The same holds for the wire and tilted ones.
std::vector<workload> design_workloads() {
    return {
        {"large.dsn",
         write_mixed_design,
         320'000,
         "items",
         {},
         {{"dbrepair -w large", "md5sum large.dsn", 2, constant},
          {"downgrade large", "md5sum large.dsn"}}},
        {"mixed.dsn",
         write_mixed_design,
         20'000,
         "items",
         {"dbdump mixed >mixed.txt"},
         {{"dbdump mixed", gzip("mixed.txt")},
          {"igeswrite mixed", gzip("mixed.igs"), 1},
          {"igescount mixed", gzip("mixed.igs"), 0.2},
          {"lineends mixed.igs lf.igs 1", gzip("mixed.igs"), 0.2},
          {"igesload mixed result", gzip("mixed.igs")}},
         shapes},
        {"wire.dsn",
         write_wireframe_design,
         40'000,
         "lines and arcs",
         {},
         {{"igeswrite wire", gzip("wire.igs"), 1},
          {"igescount wire", gzip("wire.igs"), 0.2},
          {"igesload wire result", gzip("wire.igs"), 0.5, ten_mebibytes}},
         shapes},
        {"tilted.dsn",
         write_tilted_arcs_design,
         20'000,
         "arcs in as many planes",
         {},
         {{"igeswrite tilted", gzip("tilted.igs"), 1},
          {"igesload tilted result", gzip("tilted.igs"), 0.5, ten_mebibytes}},
         shapes},
        {"blocks.igs",
         write_analytic_faces,
         1080,
         "faces",
         {},
         {{"igesload blocks result", gzip("blocks.igs"), 3, ten_mebibytes}},
         trimmed_faces},
        {"tees.igs",
         write_nurb_faces,
         240,
         "faces",
         {},
         {{"igesload tees result", gzip("tees.igs"), 3, ten_mebibytes}},
         trimmed_faces},
    };
}

std::vector<workload> toolpath_workloads() {
    // Programs that ask questions get their answers from these files, through a redirection such
    // as <rotate in the trial.
    const std::string rotate = answers("rotate", "moved  2 30 1 0 0 0 N  0");
    const std::string reverse = answers("reverse", "moved  9 0.1  0");
    // The moves are loaded once as a preparation, because pathdump needs the toolpath to make
    // moves.txt. The tools workload has no such step and relies on clload being its first trial.
    // The answers for ncload repeat three words eight times, 24 lines in all; the doubled input
    // has 2,000,000 moves and so loads eight tools.
    return {
        {"moves.apt",
         write_finishing_apt,
         1'000'000,
         "moves",
         {"clload moves", "pathdump moves >moves.txt", rotate, reverse},
         {{"clload moves", gzip("moves.apt"), 0.5, constant},
          {"clwrite moves back", gzip("back.apt"), 0.5, constant},
          {"cadlwrite moves", gzip("moves.cdl"), 0.5, constant},
          {"pathdraw moves", gzip("moves.apt"), 0.5, constant},
          {"postgen moves 1", gzip("moves.NCC"), 1, constant},
          {"pathdump moves", gzip("moves.txt")},
          {"pathparams moves", gzip("moves.apt")},
          {"pathmove moves <rotate", gzip("moves.apt")},
          {"pathmove moves <reverse", gzip("moves.apt")},
          {"pathjoin joined moves", gzip("moves.apt")}}},
        {"moves.nc",
         write_finishing_nc,
         1'000'000,
         "moves",
         {answers("cutters", "$(yes 0 0.25 y | head -n 8)")},
         {{"ncload moves <cutters", gzip("moves.nc"), 0.5, constant}}},
        {"tools.apt",
         write_many_tools_apt,
         200'000,
         "moves, 20 a tool",
         {reverse},
         {{"clload tools", gzip("tools.apt"), 0.5, constant},
          {"clwrite tools back", gzip("back.apt"), 0.5, constant},
          {"postgen tools 1", gzip("tools.NCC"), 1, constant},
          {"pathparams tools", gzip("tools.apt")},
          {"pathmove tools <reverse", gzip("tools.apt")}}},
        {"tilted.apt",
         write_tilted_arcs_apt,
         100'000,
         "moves, half of them tilted arcs",
         {"clload tilted"},
         {{"cadlwrite tilted", gzip("tilted.cdl"), 0.5}}},
    };
}

// The common form of an importer's workload: one command that turns the file into the design
// result, which may take half the time of gzip on the same file, and a check that every item
// arrived.
workload importer(const std::string& program, const std::string& file,
                  decltype(workload::write) write, int count) {
    return {file,  write, count, "items", {}, {{program + " " + file + " result", gzip(file), 0.5}},
            shapes};
}

// The two CADL inputs are spelled out because they differ from that form: their commands name no
// result, so they have neither a limit nor a check of arrivals.
std::vector<workload> importer_workloads() {
    return {
        importer("vdaload", "part.vda", write_vda, 9'000),
        importer("spacload", "part.spa", write_spac, 48'000),
        importer("fstload", "part.fst", write_fst, 31'000),
        importer("desload", "part.des", write_des, 26'000),
        importer("csfload", "part.csf", write_csf, 65'000),
        importer("ncalload", "part.out", write_ncal, 3'200),
        {"patches.cdl",
         write_cadl_patches,
         6'000,
         "items",
         {},
         {{"cadlsurf patches.cdl", gzip("patches.cdl")}}},
        {"grid.cdl",
         write_cadl_mesh,
         90'000,
         "crossings",
         {},
         {{"gridload grid", gzip("grid.cdl")}}},
    };
}

}  // namespace

// The order here is the order of the table. File names have to differ between all groups, since
// bench_main() selects workloads by them and takes the first match.
std::vector<workload> all_workloads() {
    std::vector<workload> all;
    for (const auto& group : {design_workloads(), toolpath_workloads(), importer_workloads()}) {
        all.insert(all.end(), group.begin(), group.end());
    }
    return all;
}

}  // namespace quintor::bench
