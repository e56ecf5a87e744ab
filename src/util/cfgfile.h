// QUINTOR.CFG, and the opening of data files through the directories that it names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/streams.h"

namespace quintor {

struct configuration {
    std::string program_dir;              // with its last separator, or empty
    std::optional<input_file> config_fp;  // QUINTOR.CFG, once it has been found
};

// A kind of data file: the key of its directory and its default extension.
struct data_file_kind {
    std::string_view key;
    std::string_view extension;
};

inline constexpr data_file_kind inc_files{"INCPath", "inc"};
inline constexpr data_file_kind dsn_files{"DSNPath", "dsn"};
inline constexpr data_file_kind igs_files{"IGSPath", "igs"};
inline constexpr data_file_kind apt_files{"APTPath", "apt"};
inline constexpr data_file_kind cdl_files{"CDLPath", "cdl"};
inline constexpr data_file_kind vda_files{"VDAPath", "vda"};
inline constexpr data_file_kind spac_files{"SPACPath", "spa"};
inline constexpr data_file_kind fst_files{"FSTPath", "fst"};
inline constexpr data_file_kind des_files{"DESPath", "des"};
inline constexpr data_file_kind csf_files{"CSFPath", "csf"};
inline constexpr data_file_kind ncal_files{"NCALPath", "out"};

inline constexpr unsigned ODF_REPLACE_EXT = 1;  // the default extension replaces the name's own
inline constexpr unsigned ODF_CONFIG_DIR = 2;   // the key's directory replaces the name's own

// The configuration of the program that was started as `argv0`.
configuration set_program_dir(std::string_view argv0);

// Gives the name the extension when it has none, or in any case with `replace`.
std::string set_extension(std::string_view name, std::string_view extension, bool replace);

// Puts the name into the directory when it has none, or in any case with `force`.
std::string path_in_directory(std::string_view name, std::string_view directory, bool force);

// Looks for the file as named, then under $QUINTOR, then in the program's directory.
opened<input_file> open_search(const configuration& config, std::string_view name);

// Whether QUINTOR.CFG is there. It is opened once.
bool open_config(configuration& config);

// The n-th value (from 1) of the first line that begins with the key.
std::optional<std::string> config_scan(input_file& file, std::string_view key, int n,
                                       std::string_view separators);
std::optional<std::string> config_value(configuration& config, std::string_view key, int n = 1);

// The name with the kind's directory and extension, as far as the flags and the name call for them.
std::string data_file_name(configuration& config, std::string_view name, data_file_kind kind,
                           unsigned flags = 0);

// For reading: as named, else in the kind's directory.
opened<input_file> open_data_file(configuration& config, std::string_view name, data_file_kind kind,
                                  unsigned flags = 0);

// The name of a converter's output, from its operands: the second one or, without that, the first
// with the directory and extension of the output's kind.
std::string output_file_name(configuration& config, const std::vector<std::string>& operands,
                             data_file_kind kind);

// Says why the file could not be opened and, unless `exit_code` is 0, ends the program.
void report_open_error(console& con, const std::string& name, std::error_code error, int exit_code);

// The file, or the end of the program through report_open_error.
template <class File>
File opened_or_exit(console& con, opened<File> attempt) {
    if (!attempt) report_open_error(con, attempt.name, attempt.error, 1);
    return std::move(*attempt);
}

}  // namespace quintor
