// pathmove: transforms a toolpath file, as often as the user likes. Each result is the input of the
// next transformation and lives in a scratch file; only the last one reaches the output file.

#include <filesystem>

#include "platform/paths.h"
#include "platform/program.h"
#include "platform/signals.h"
#include "platform/text.h"
#include "toolpath/format/writer.h"
#include "toolpath/pathmove/dialogues.h"
#include "toolpath/pathmove/prompts.h"
#include "toolpath/pathmove/reverse.h"
#include "toolpath/pathmove/transform.h"
#include "util/cfgfile.h"

namespace quintor {
namespace {

// From the root, without "." and "..".
std::string plain_path(std::string_view name) {
    // The normalising works on the text alone, so the file need not exist and links are not
    // followed: "/a/./b/../c.inc" becomes "/a/c.inc".
    return std::filesystem::path(absolute_path(name)).lexically_normal();
}

// Nothing when the user gives none. A lone 'q' gives up, as at the later prompts; other names may
// hold the letter, and "q.inc" names that file.
std::optional<std::string> ask_output_name(configuration& config, const input_file& input,
                                           console& con) {
    con.print("Output File Name (Enter to abort) --> ");
    std::string name = con.answer_line();
    if (name.empty()) return std::nullopt;
    if (equal_ignoring_case(name, "q")) abort_transformation(con, exit_success);
    const auto holds = [&](std::string_view text) { return name.find(text) != std::string::npos; };
    // A bare name is completed by data_file_name. One with a directory or a colon keeps its place
    // and gets at most an extension: "out/part" becomes "out/part.INC".
    if (directory_part(name).empty() && !holds(":")) {
        name = data_file_name(config, name, inc_files, ODF_CONFIG_DIR);
    } else if (!holds(".INC") && !holds(".inc")) {
        name += ".INC";
    }

    // The first test asks the open file, the second compares the full paths without regard to
    // case, so "Part.inc" and "part.INC" in one directory count as the same.
    if (input.source().is_named(name) ||
        equal_ignoring_case(plain_path(name), plain_path(input.name()))) {
        con.print("Input and output file are the same. Exiting.\n");
        exit_program(exit_failure);
    }
    con.print("\n");
    return name;
}

// After `failed` the menu comes back and the last good result stays in use; after `ends_program`
// the run stops and nothing is saved.
enum class outcome { succeeded, failed, ends_program };

// Tells the user of a fault and decides whether the run can go on. The warning about compensation
// is reached only without a fault, and the transformation still counts as a success.
outcome report(const pass_result& result, console& con) {
    switch (result.fault) {
        case pass_fault::none: break;
        case pass_fault::out_of_range:
            con.print_error("A number of the result is out of range.\n");
            return outcome::failed;
        case pass_fault::rotary_in_wrap:
            con.print("Wrapping is not valid for 4/5 axis files.\n");
            return outcome::failed;
        case pass_fault::five_axis_in_wrap:
            con.print("XY_TO_AB transformation is not valid for 5 axis INC files\n");
            return outcome::ends_program;
        case pass_fault::negative_radius:
            con.print(" Entered map for z if not right. %f mapped to negative radius.Exiting\n",
                      result.z);
            return outcome::ends_program;
        case pass_fault::five_axis_in_reversal:
            con.print("WARNING: 4 - 5 axis machines are not supported.\n");
            return outcome::ends_program;
        case pass_fault::unmatched_cancel:
            con.print_error("Bad file as unmatched CANCEL DRILL, COMP CANCEL or LEAD OUT MOVE\n");
            return outcome::ends_program;
    }
    if (result.compensation_wrapped) {
        con.print_error(
            "WARNING: Moves with cutter compensation were wrapped without a tool axis.\n");
    }
    return outcome::succeeded;
}

// The named input, and the result of the transformations so far.
class working_toolpath {
public:
    // Keeps references to the input and the console, so both have to outlive this object.
    working_toolpath(input_file& original, std::string output_name, console& con)
        : original_(original), output_name_(std::move(output_name)), con_(con) {}

    // Whether the transformation succeeded; some faults end the program.
    bool apply(const transform_request& request) {
        // The result needs a file of its own, because the input is read during the run and may
        // itself be the previous result.
        output_file output = output_file::scratch();
        output.on_failure([&](std::error_code error) {
            con_.print_error("Error writing %s: %s\n", output.name().c_str(),
                             error.message().c_str());
            output.discard();
            give_up();
        });
        // An earlier transformation, even a failed one, may have left the input anywhere, and the
        // run starts with the header.
        input().seek(0);
        // The type of the request selects the overload of run().
        const outcome result =
            std::visit([&](const auto& what) { return run(what, output); }, request);
        if (result == outcome::ends_program) give_up();
        // Replaces the previous result only now that the run has finished reading it. After a
        // failure the old one stays, and the next transformation starts from it.
        if (result == outcome::succeeded) result_ = std::move(output).reopen();
        // One failure is remembered for the exit status, whatever succeeds later.
        flawless_ = flawless_ && result == outcome::succeeded;
        return result == outcome::succeeded;
    }

    // Without a result an existing output file stays as it is.
    void save() {
        if (!result_) return;
        output_file output =
            opened_or_exit(con_, output_file::create(output_name_, {&original_.source()}));
        // The result may have been read by a later transformation that failed, so it is rewound
        // for copy_rest to include the header.
        result_->seek(0);
        copy_rest(*result_, output);
        output.close();
    }

    int status() const { return exit_status(flawless_); }

private:
    // The transformations build on each other: the original is read only until the first one
    // succeeds.
    input_file& input() { return result_ ? *result_ : original_; }

    // A run that ends before EXIT writes nothing: the output file stays as it was.
    [[noreturn]] static void give_up() { exit_program(exit_failure); }

    // Leaves the input just behind its header, which run() takes as the start of the records. A
    // bad header ends the program, and results so far are not saved.
    void copy_header(output_file& output) {
        const auto header = check_inc_header(input(), con_);
        if (!header) exit_program(exit_failure);
        write_inc_header(output, *header);
    }

    // Reads all records once per copy and writes the copies one after another behind a single
    // header. With a count of zero or less the loop is skipped and the result is a header alone.
    outcome run(const copies_request& request, output_file& output) {
        copy_header(output);
        const std::uint64_t records_start = input().position();
        // Shared by all copies, so a fault in one of them ends the loop and is reported once.
        pass_result result;
        for (int copy = 0; copy < request.count && result.fault == pass_fault::none; ++copy) {
            input().seek(records_start);
            inc_reader records(input());
            transform_copy(records, request.copy(copy), output, result);
            if (!records.check_complete(con_)) return outcome::failed;
            if (input().position() == records_start) break;  // no records, so no copies either
        }
        return report(result, con_);
    }

    // Unlike for copies, a bad header does not stop the run but only spoils the exit status; the
    // result gets a fresh header in either case.
    outcome run(const reversal_request& request, output_file& output) {
        if (!check_inc_header(input(), con_)) flawless_ = false;
        write_inc_header(output, {});
        inc_reader records(input());
        const pass_result result = reverse_inc(records, request.plunge_distance, output);
        return records.check_complete(con_) ? report(result, con_) : outcome::failed;
    }

    input_file& original_;
    std::string output_name_;
    console& con_;
    // Empty until a transformation succeeds, which is how input() and save() tell whether there is
    // anything but the original.
    std::optional<input_file> result_;
    bool flawless_ = true;
};

}  // namespace

int pathmove_main(const arguments& args, console& con) {
    con.print_error("pathmove -- INC processor to transforn an INC file. Version 4.00\n\n");
    if (args.size() < 2) {
        con.print(" usage: pathmove incfile[.inc] \n");
        return exit_failure;
    }
    configuration config = set_program_dir(args[0]);
    auto input = open_data_file(config, args[1], inc_files);
    if (!input) fatal("Can't open %s: %s", input.name.c_str(), input.error.message().c_str());
    const auto output_name = ask_output_name(config, *input, con);
    if (!output_name) return exit_success;

    // Lives until the function returns, so it covers save() as well as the dialogues.
    const interrupt_guard ignore_interrupts;
    working_toolpath toolpath(*input, *output_name, con);
    prompter ask(con);
    while (const auto request = transform_menu(ask)) {
        const bool succeeded = toolpath.apply(*request);
        con.print("Transformation %s\n", succeeded ? "successful" : "failed");
        // A 'q' at a later prompt exits from inside the prompter, which therefore has to know
        // about failures up to now.
        ask.quit_status = toolpath.status();
    }
    // Reached only through EXIT in the menu; the other ways out end the program before it.
    toolpath.save();
    return toolpath.status();
}

}  // namespace quintor
