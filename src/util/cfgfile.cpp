#include "util/cfgfile.h"

#include "platform/fatal.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/text.h"

namespace quintor {

configuration set_program_dir(std::string_view argv0) { return {program_directory(argv0), {}}; }

std::string set_extension(std::string_view name, std::string_view extension, bool replace) {
    if (!replace && !extension_of(name).empty()) return std::string(name);
    return std::string(without_extension(name)).append(".").append(extension);
}

std::string path_in_directory(std::string_view name, std::string_view directory, bool force) {
    if (!force && !directory_part(name).empty()) return std::string(name);
    return join_path(directory, last_component(name));
}

namespace {

// A search that found nothing tells of the first place where a file stood but could not be opened
// (a folder, a permission); that it was missing from later places says less.
opened<input_file> try_next(opened<input_file> earlier, std::string_view name) {
    if (earlier) return earlier;
    opened<input_file> next = input_file::open(name);
    const bool was_missing = earlier.error == std::errc::no_such_file_or_directory;
    return next || was_missing ? std::move(next) : std::move(earlier);
}

}  // namespace

opened<input_file> open_search(const configuration& config, std::string_view name) {
    opened<input_file> found = input_file::open(name);
    if (const auto installation = environment_variable("QUINTOR")) {
        found = try_next(std::move(found), join_path(*installation, name));
    }
    return try_next(std::move(found), join_path(config.program_dir, name));
}

bool open_config(configuration& config) {
    if (!config.config_fp) config.config_fp = open_search(config, "QUINTOR.CFG").handle;
    return config.config_fp.has_value();
}

std::optional<std::string> config_scan(input_file& file, std::string_view key, int n,
                                       std::string_view separators) {
    file.seek(0);
    while (auto line = file.read_line()) {
        if (line->empty() || is_one_of(line->front(), separators)) continue;
        std::string_view word = take_word(*line, separators);
        if (!equal_ignoring_case(word, key)) continue;
        for (int i = 0; i < n && !word.empty(); ++i) word = take_word(*line, separators);
        if (word.empty()) return std::nullopt;
        return std::string(word);
    }
    return std::nullopt;
}

std::optional<std::string> config_value(configuration& config, std::string_view key, int n) {
    if (!open_config(config)) return std::nullopt;
    return config_scan(*config.config_fp, key, n, " \t\n");
}

std::string data_file_name(configuration& config, std::string_view name, data_file_kind kind,
                           unsigned flags) {
    const auto directory = config_value(config, kind.key);
    const std::string placed =
        directory ? path_in_directory(name, *directory, flags & ODF_CONFIG_DIR) : std::string(name);
    return set_extension(placed, kind.extension, flags & ODF_REPLACE_EXT);
}

opened<input_file> open_data_file(configuration& config, std::string_view name, data_file_kind kind,
                                  unsigned flags) {
    if (flags & ODF_CONFIG_DIR) return input_file::open(data_file_name(config, name, kind, flags));
    auto found = input_file::open(set_extension(name, kind.extension, flags & ODF_REPLACE_EXT));
    if (found) return found;
    return try_next(std::move(found), data_file_name(config, name, kind, flags));
}

std::string output_file_name(configuration& config, const std::vector<std::string>& operands,
                             data_file_kind kind) {
    QUINTOR_ASSERT(!operands.empty());
    if (operands.size() > 1) return data_file_name(config, operands[1], kind);
    return data_file_name(config, operands[0], kind, ODF_REPLACE_EXT | ODF_CONFIG_DIR);
}

void report_open_error(console& con, const std::string& name, std::error_code error,
                       int exit_code) {
    con.print_error("Error opening %s: %s\n", name.c_str(), error.message().c_str());
    if (exit_code != 0) exit_program(exit_code);
}

}  // namespace quintor
