// The report of a failed file operation: the system's error becomes a result code, and the code a
// message.
#include <algorithm>
#include <array>

#include "platform/paths.h"
#include "post/console/dialogue.h"

namespace quintor::post {
namespace {

// The numbers are the keys into the messages table, so a change here needs one there.
enum io_result {
    file_not_found = 2,
    path_not_found = 3,
    too_many_files = 4,
    access_denied = 5,
    bad_handle = 6,
    disk_full = 101,
    write_protected = 150,
    unknown_unit = 151,
    seek_error = 156,
    write_fault = 160,
    hardware_failure = 162,
    first_system_error = 200  // plus the system's number, for an error without a code of its own
};

struct result_message {
    int code;
    std::string_view text;
};

// Searched by code from the front, so the order is free. A code without an entry still gets a
// text, the numbered one from message_of.
constexpr auto messages = std::to_array<result_message>({
    {2, "File not found."},
    {3, "Path not found."},
    {4, "Too many open files."},
    {5, "File access denied."},
    {6, "Invalid file handle."},
    {15, "invalid drive spedifier."},
    {100, "Disk read error."},
    {102, "File has not yet been assigned!"},
    {103, "File is not opened for use."},
    {104, "File is not open for input."},
    {105, "File is not open for output."},
    {106, "I can't read a numeric value in this file."},
    {150, "The disk is write-protected."},
    {151, "Unknown unit."},
    {152, "I'll betcha the disk drive door isn't closed..."},
    {153, "Unknown command."},
    {154, "CRC error in data."},
    {156, "Disk seek error."},
    {157, "Unknown media type."},
    {158, "Sector not found."},
    {160, "Write fault."},
    {161, "Read fault."},
    {162, "Hardware failure."},
});

// Needs an error of the generic category, whose values are the errc numbers that the switch
// compares; IoCheck turns others away first.
int result_code(std::string_view name, std::error_code error) {
    using std::errc;
    switch (static_cast<errc>(error.value())) {
        case errc::no_such_file_or_directory: {
            // The system gives the same error for a missing file and a missing folder, so the
            // folder is looked up: a name without one, or with one that exists, gives 2, and
            // otherwise the result is 3.
            const std::string_view directory = directory_part(name);
            return directory.empty() || is_directory(directory) ? file_not_found : path_not_found;
        }
        case errc::not_a_directory:
        case errc::filename_too_long:
        case errc::too_many_symbolic_link_levels: return path_not_found;
        case errc::too_many_files_open:
        case errc::too_many_files_open_in_system: return too_many_files;
        case errc::permission_denied:
        case errc::operation_not_permitted:
        case errc::is_a_directory: return access_denied;
        case errc::bad_file_descriptor: return bad_handle;
        case errc::no_space_on_device:
        case errc::file_too_large: return disk_full;
        case errc::read_only_file_system: return write_protected;
        case errc::no_such_device:
        case errc::no_such_device_or_address: return unknown_unit;
        case errc::invalid_seek: return seek_error;
        case errc::broken_pipe: return write_fault;
        case errc::io_error: return hardware_failure;
        // A system number 110, which has no case here, gives 310, well clear of the table's codes,
        // which end at 162.
        default: return first_system_error + error.value();
    }
}

std::string message_of(int code) {
    const auto* const known = std::ranges::find(messages, code, &result_message::code);
    if (known != messages.end()) return std::string(known->text);
    // IntText ends in a space, so code 310 reads "Input or output error # 310 .".
    return joined("Input or output error # ", IntText(code), '.');
}

}  // namespace

// Callers loop on this: true lets them go on, false means that the user wants another try, and
// giving up does not return.
bool dialogue::IoCheck(std::string_view name, std::error_code error) {
    if (!error) return true;

    // A refusal to overwrite an input, which no retry can lift.
    if (error.category() != std::generic_category()) {
        ErrorBox(joined(name, ": ", error.message(), '.'));
    }
    // Only generic errors get here, as ErrorBox does not return. In output sent to a file the bell
    // would be a stray character.
    if (!PostDebug && con.output_is_terminal()) say('\a');
    say_line(name, ": ", message_of(result_code(name, error)), '\n');
    TapAnyKeyAbort(" Tap any key to continue...");
    // The flag may stem from an earlier prompt, and then any key ends the run.
    if (AbortRequest) abort_run();
    return false;
}

}  // namespace quintor::post
