// igescount lists the entity types and forms of IGES files, and says which of them igesload takes.

#include <algorithm>
#include <map>

#include "iges/entity_table/entity_table.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/program.h"
#include "platform/text.h"
#include "util/cfgfile.h"

namespace quintor {
namespace {

using iges::any_form;

constexpr const char* title = " igescount : Iges Count utility.";

constexpr std::size_t line_width = 80;
constexpr std::size_t section_column = 72;  // columns count from 0
constexpr std::size_t field_width = 8;
constexpr std::size_t form_column = 32;  // of an entry's second line
// Limits the different pairs of type and form that are kept, not the number of entities.
constexpr std::size_t max_entity_kinds = 1024;

// Each of the three texts is nine characters wide, to fill the "Supported" column.
constexpr const char* translated = "    Y    ";
constexpr const char* as_nurbs = "NURBS ver";
constexpr const char* not_translated = "    N    ";

// The rows of the entity table from one form to another.
struct supported_rows {
    int type;
    int first_form;
    int last_form;
    const char* text;
};

// The first row that fits wins. Forms are compared with those of the entity table, so any_form at
// both ends fits an entity row that itself stands for any form. Types and forms that fit no row
// count as not translated.
constexpr supported_rows supported[] = {
    {100, any_form, any_form, translated},
    {102, any_form, any_form, translated},
    {104, 0, 3, translated},
    {106, 1, 2, translated},
    {106, 11, 12, translated},
    {108, -1, 1, translated},
    {110, any_form, any_form, translated},
    {112, any_form, any_form, translated},
    {114, any_form, any_form, translated},
    {116, any_form, any_form, translated},
    {118, any_form, any_form, as_nurbs},
    {120, any_form, any_form, as_nurbs},
    {122, any_form, any_form, as_nurbs},
    {124, 0, 1, translated},
    {126, 0, 5, translated},
    {128, 0, 9, as_nurbs},
    {140, any_form, any_form, translated},
    {142, any_form, any_form, translated},
    {144, any_form, any_form, translated},
    {308, any_form, any_form, translated},
    {402, 7, 7, translated},
    {402, 14, 15, translated},
    {408, any_form, any_form, translated},
    {410, 0, 0, translated},
    {410, any_form, any_form, translated},
};

// Works in two steps: the entity table turns the file's numbers into a row, and that row's own
// type and form are looked up in `supported`. A row of type 106 with form 12 falls in 11 to 12 and
// is translated; one with form 5 lies between the two ranges and is not.
const char* supported_text(int type, int form) {
    const iges::entity_row* row = iges::find_entity_row(type, form);
    if (row == nullptr) return not_translated;
    const auto* found = std::ranges::find_if(supported, [row](const supported_rows& rows) {
        return rows.type == row->type && rows.first_form <= row->form &&
               row->form <= rows.last_form;
    });
    return found == std::end(supported) ? not_translated : found->text;
}

// The bytes of a line with its line end; nothing, after a message, for a file that is refused.
std::optional<std::size_t> find_record_length(input_file& input, const std::string& name,
                                              console& con) {
    // Peeks, so that count_entities still starts at the first byte. Two lines of 80 suffice for
    // every test below: the furthest byte looked at is 82 + 72 = 154, and 160 are there.
    const std::string_view start = input.peek(2 * line_width);
    if (start.size() < 2 * line_width) {
        con.print("Error reading start of file.\n");
        return std::nullopt;
    }
    // Every message about the file follows its name.
    const auto tell = [&](const char* message) {
        con.print("File name : %s\n%s", name.c_str(), message);
    };
    const auto refuse = [&](const char* message) {
        tell(message);
        return std::nullopt;
    };
    // The section letter of the first line tells the kind of file before its line length is known,
    // since no line end comes ahead of it.
    const char section = to_upper(start[section_column]);
    if (section == 'B') return refuse("Cannot handle binary iges files. Exiting ...\n");
    if (section == 'C') return refuse("Cannot handle compressed ascii iges files. Exiting ...\n");
    if (!is_one_of(section, "SG")) return refuse(" Not an iges file / error in iges file.\n");

    // A line ends in CR LF, in LF alone, or in nothing.
    for (const std::size_t length : {line_width + 2, line_width + 1, line_width}) {
        // Looks for the second line's section letter at 154, 153 and 152. The longest length must
        // come first: if the real line is shorter, the byte tested lies in the sequence number
        // behind the letter. Starting with 80 on a CR LF file would test column 70 of the second
        // line, where ordinary text may hold an S or a G.
        if (!is_one_of(start[length + section_column], "SGsg")) continue;
        // A file that begins with the global section is still accepted. The warning waits until
        // the length is found, so a refused file does not get it.
        if (section == 'G') {
            tell(
                "     WARNING - START SECTION MISSING IN FILE.\n"
                "     WARNING - START SECTION MISSING IN FILE.\n");
        }
        return length;
    }
    return refuse("Not an iges file / error in iges file.\n");
}

struct entity_counts {
    // The map keeps its keys sorted by type and then form, which is the order of the printed
    // table.
    std::map<std::pair<int, int>, long> by_type_and_form;
    // Whole entries, including those whose kind found no room in the map.
    long total = 0;
    bool cut = false;  // the section ends inside an entry
};

bool is_directory_line(std::string_view record) {
    return record.size() > section_column && record[section_column] == 'D';
}

// Whether what follows the last whole entry is another section, or nothing.
bool ends_directory(std::string_view record) {
    // A line long enough to have a section letter is judged by it: a D here belongs to an entry
    // without its second line, so the directory is cut.
    if (record.size() > section_column) return !is_directory_line(record);
    // A shorter rest counts as nothing if it is blank up to a Ctrl-Z, or up to its end when there
    // is none.
    return trim(record.substr(0, record.find(ctrl_z))).empty();
}

// Nothing when the file has no Directory Entry section.
std::optional<entity_counts> count_entities(input_file& input, std::size_t length, console& con) {
    while (!input.at_end() && !is_directory_line(input.peek(length))) input.take(length);
    // The loop stops at a directory line or at the end of the file; less than a full line here
    // means there is no entry to read.
    if (input.peek(length).size() < length) return std::nullopt;

    entity_counts counts;
    // The total grows only after a whole entry, so the read that ends the loop is not counted.
    for (;; ++counts.total) {
        // An entry is two lines. The type is the first field of the first line, and the form
        // stands at column 32 of the second, which is byte 82 + 32 = 114 with CR LF line ends.
        const std::string_view entry = input.take(2 * length);
        if (entry.size() < 2 * length || !is_directory_line(entry) ||
            !is_directory_line(entry.substr(length))) {
            counts.cut = !ends_directory(entry);
            return counts;
        }
        const std::pair kind{leading_integer(entry.substr(0, field_width)),
                             leading_integer(entry.substr(length + form_column, field_width))};
        auto& table = counts.by_type_and_form;
        // Once the table is full, kinds already in it go on being counted. The test must come
        // before ++table[kind], which would insert a new kind; such an entry gets the message
        // instead.
        if (table.size() < max_entity_kinds || table.contains(kind)) {
            ++table[kind];
        } else {
            con.print("Max. number of entity types exceeded.\n");
        }
    }
}

void print_counts(const entity_counts& counts, console& con) {
    con.print(
        " Entity   Form   Count  Supported  Description\n"
        "  Type   Number\n"
        " ------  ------  -----  ---------  --------------------------------------\n");
    for (const auto& [kind, count] : counts.by_type_and_form) {
        const auto [type, form] = kind;
        // The description is copied into a std::string because %s needs a terminated text; the
        // copy lasts until print returns.
        con.print("  %5d  %5d  %6ld  %9s  %s\n", type, form, count, supported_text(type, form),
                  std::string(iges::describe_entity(type, form)).c_str());
    }
    con.print("\n Total number of entities in file : %6ld\n", counts.total);
}

bool report_file(configuration& config, const std::string& name, console& con) {
    auto input = open_data_file(config, name, igs_files);
    if (!input) {
        report_open_error(con, input.name, input.error, 0);
        return false;
    }
    const auto length = find_record_length(*input, name, con);
    if (!length) return false;

    const auto counts = count_entities(*input, *length, con);
    // Comes after the counting, so messages from count_entities stand above the heading.
    con.print("\nIges File summary - %s \n\n", name.c_str());
    if (!counts) {
        con.print(" Cannot locate data in iges file.\n\n");
        return false;
    }
    // A cut directory still gets its table of the whole entries, but the file counts as failed.
    print_counts(*counts, con);
    if (counts->cut) {
        con.print_error("The last directory entry of %s is incomplete.\n", name.c_str());
    }
    return !counts->cut;
}

}  // namespace

int igescount_main(const arguments& args, console& con) {
    configuration config = set_program_dir(args[0]);
    con.print_error("%sVersion 4.00\n\n", title);
    // args[0] is the program itself, so a size of 1 means that no file was named.
    if (args.size() == 1) {
        con.print_error("%s\n\n", title);
        con.print_error(
            "     usage : igescount [file1[.igs]] [file2[.igs]] ... (wildcarding ok)\n");
        return exit_failure;
    }
    bool succeeded = true;
    for (const std::string& name : expand_wildcards({args.begin() + 1, args.end()})) {
        // One bad file makes the exit status a failure, yet the others are still reported.
        if (!report_file(config, name, con)) succeeded = false;
    }
    return exit_status(succeeded);
}

}  // namespace quintor
