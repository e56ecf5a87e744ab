/*
 * Takes the post-processor from its arguments to a closed NC file. The debug switches are settled
 * first, because later steps look at them. Then the format file is read into a machine
 * description, the files are opened, the operator's answers are gathered and the toolpath is
 * posted.
 */
#include "post/postgen.h"

#include "platform/text.h"
#include "post/files.h"
#include "post/format/format_file.h"
#include "post/main_loop.h"
#include "post/questions.h"

namespace quintor {
namespace post {
namespace {

constexpr std::size_t toolpath_argument = 1;
constexpr std::size_t machine_argument = 2;
constexpr int progress_column = 5;
constexpr int progress_row = 10;

// A missing argument becomes an empty name, which is left to the functions that take it.
std::string argument(const arguments& args, std::size_t index) {
    return index < args.size() ? args[index] : std::string();
}

// The question comes only where the switch file exists and has something on its first line.
bool AskSwitch(dialogue& ui, std::string_view file_name, std::string_view label) {
    opened<input_file> switch_file = input_file::open(file_name);
    if (!switch_file || switch_file->read_line().value_or("").empty()) return false;
    ui.con.clear_screen();
    ui.say_line("Do you want ", label, '?');
    // Only a y, in either case, counts as yes.
    return to_upper(ui.con.answer_key()) == 'Y';
}

void ProgramDefaults(dialogue& ui) {
    ui.IncDebug = AskSwitch(ui, "debug.qr", "Quintor Debug");
    ui.PostDebug = AskSwitch(ui, "debug.cam", "Debug");
}

void Banner(dialogue& ui) {
    ui.con.clear_screen();
    ui.say_line(ProductName, " Post-Processor (NC program generator) rev. 930708 .\n");
}

}  // namespace

int run_with_format(const std::string& FormatFileName, const arguments& args, console& con) {
    dialogue ui(con);
    ProgramDefaults(ui);
    Banner(ui);
    const format_file format = load_format_file(FormatFileName, ui);
    const machine m = ReadFormatFile(format, argument(args, machine_argument), ui);
    if (ui.PostDebug) {
        ui.say("LineSpaces = ", m.LineSpaces);
        ui.TapAnyKey("; ready to proceed w/ post...");
    }

    input_files inputs = OpenFiles(argument(args, toolpath_argument), m, format.FormatFileName, ui);
    const std::string OutputName = output_name(inputs);
    ui.say_line("Processing: ", OutputName, " .", LineBreak);
    output_file nc = create_output(OutputName, inputs, ui);

    con.clear_screen();
    post_job job(m, ui);
    // Answers that are reference values go straight into the job; the others come back here, so
    // post_toolpath needs both.
    const run_time_answers answers = AskRunTimeValues(job);
    if (ui.ShowProgress()) {
        con.move_cursor(progress_column, progress_row);
        ui.say("Processing - please wait...");
    }
    post_toolpath(job, inputs, nc, answers);
    nc.close();
    ui.say_line(LineBreak);
    return exit_success;
}

}  // namespace post

// By the rule given for run_with_format, this name has no 'e' and so does not allow the second
// letter set.
int postgen_main(const arguments& args, console& con) {
    return post::run_with_format("postform.luc", args, con);
}

}  // namespace quintor
