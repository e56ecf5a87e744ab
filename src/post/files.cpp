/*
 * Turns a given or typed name into open inputs, and creates the output beside them. GetFileName
 * asks until the name has a usable form and then completes it, and OpenFiles opens what belongs to
 * it. A toolpath or output that fails to open goes through IoCheck, which ends the run or lets the
 * loop try again. The inputs must be open before create_output, which passes them on so that none
 * is overwritten.
 */
#include "post/files.h"

#include <utility>

#include "platform/paths.h"
#include "platform/text.h"

namespace quintor::post {
namespace {

constexpr std::string_view InputExtension = ".INC";
constexpr std::string_view OutputExtension = ".NCC";
constexpr std::string_view paired_ending = "x.inc";
constexpr std::string_view work_folder = "\\work\\";
constexpr std::size_t drive_length = 2;  // as in "C:"
constexpr std::size_t npos = std::string_view::npos;

std::size_t point_in_last_component(std::string_view name) {
    // The search starts behind the folders, so a point in a folder's name is not taken for an
    // extension.
    return name.find('.', directory_part(name).size());
}

std::string_view stem_of(std::string_view name) {
    return name.substr(0, point_in_last_component(name));
}

bool is_proper(std::string_view name) {
    // The extension counts from the first point and has at most four characters with it:
    // "part.inc" passes, "part.tool" does not.
    if (name.empty() || name.size() - stem_of(name).size() > InputExtension.size()) return false;
    const std::size_t colon = name.find(':');
    // A colon may only be the second character, and "C:.inc" is refused because nothing stands
    // between drive and extension.
    return colon == npos ||
           (colon + 1 == drive_length && point_in_last_component(name) > drive_length);
}

// A bare drive C: or D: stands for its work folder.
std::string completed(std::string name) {
    const bool has_extension = point_in_last_component(name) != npos;
    // Without a colon, npos + 1 wraps to 0, which is not 2, so name[0] is read only when a colon
    // follows it.
    const bool on_work_drive =
        name.find(':') + 1 == drive_length && is_one_of(to_upper(name[0]), "CD");
    // If no folder is found in "c:part", it becomes "c:\work\part" and then gets .INC.
    if (on_work_drive && directory_part(name).empty()) name.insert(drive_length, work_folder);
    return has_extension ? name : name.append(InputExtension);
}

std::string ask_for_name(const std::string& FileName, dialogue& ui) {
    if (FileName.empty()) {
        ui.say(LineBreak, "ENTER a single space to abort");
    } else {
        ui.say(LineBreak, "Just press ENTER for \"", FileName, '"', LineBreak,
               "(or a single space to abort)");
    }
    ui.say_line(", or", LineBreak, "enter name of ", InputExtension, " file:");
    const std::string answer = ui.con.answer_line();
    if (answer == " ") {
        ui.trace("Aborted during assignfile4 READING. ");
        abort_run();
    }
    // With no name to offer, Enter gives an empty one, which is_proper refuses, so the question
    // comes again.
    return answer.empty() ? FileName : answer;
}

toolpath_input open_toolpath(const std::string& name, dialogue& ui) {
    while (true) {
        opened<input_file> input = input_file::open(name);
        if (ui.IoCheck(name, input.error)) return {name, std::move(*input)};
    }
}

}  // namespace

std::string GetFileName(std::string_view given_name, dialogue& ui) {
    const std::string FileName(given_name);
    std::string name = FileName.empty() ? ask_for_name(FileName, ui) : FileName;
    while (!is_proper(name)) {
        ui.Beep();
        ui.say_line(LineBreak, "Improper file name; try again.");
        name = ask_for_name(FileName, ui);
    }
    // An A pressed earlier would otherwise make the next failed open end the run whatever key is
    // tapped.
    ui.AbortRequest = false;
    return completed(name);
}

input_files OpenFiles(std::string_view given_name, const machine& m, std::string_view format_name,
                      dialogue& ui) {
    const std::string InputName =
        GetFileName(m.current_directory_only ? last_component(given_name) : given_name, ui);
    // The format file's handle goes in unchecked and may be empty; create_output tests it before
    // use.
    input_files inputs{open_toolpath(InputName, ui), std::nullopt, file::open(format_name).handle};
    if (m.SecondSetEnabled) {
        // "PART.INC" is paired with "PARTx.inc".
        const std::string PairedName = joined(stem_of(InputName), paired_ending);
        inputs.paired.emplace(open_toolpath(PairedName, ui));
    }
    return inputs;
}

// The directory as it was found, which may differ in case from the one that was asked for.
std::string output_name(const input_files& inputs) {
    return joined(directory_part(inputs.toolpath.file.name()),
                  last_component(stem_of(inputs.toolpath.name)), OutputExtension);
}

output_file create_output(const std::string& name, const input_files& inputs, dialogue& ui) {
    const file* const paired = inputs.paired ? &inputs.paired->file.source() : nullptr;
    const file* const format = inputs.format ? &*inputs.format : nullptr;
    while (true) {
        auto output = output_file::create(name, {&inputs.toolpath.file.source(), paired, format});
        if (!ui.IoCheck(name, output.error)) continue;
        // The handler outlives this call, so it holds its own copy of the name; the dialogue it
        // refers to must outlive the output.
        output->on_failure([&ui, name](std::error_code error) { ui.IoCheck(name, error); });
        return std::move(*output);
    }
}

}  // namespace quintor::post
