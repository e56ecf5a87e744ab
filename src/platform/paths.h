// File names and directories. '/' separates directories; a '\' means the same, unless a file of
// that very name exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintor {

inline constexpr std::string_view path_separators = "/\\";

// A name is its directory_part, which ends with a separator or is empty, and its last_component.
std::string_view directory_part(std::string_view name);
std::string_view last_component(std::string_view name);

// The last '.' of the last component and what follows it; empty when there is none.
std::string_view extension_of(std::string_view name);
std::string_view without_extension(std::string_view name);

// The name behind the directory and one separator; the name alone when the directory is empty.
std::string join_path(std::string_view directory, std::string_view name);

// The path under which a file of this name is written.
std::string native_path(std::string_view name);

// The path under which a file or directory of this name exists: as spelled, else ignoring case.
std::optional<std::string> find_path(std::string_view name);

std::string absolute_path(std::string_view name);
bool is_directory(std::string_view name);

// The directory of the program started as `argv0`, with its last separator; empty when unknown.
std::string program_directory(std::string_view argv0);

// '*' matches any run of characters and '?' any one; case is ignored.
bool has_wildcard(std::string_view name);
bool matches_wildcard(std::string_view pattern, std::string_view name);

// The ordinary files that the last component of the pattern matches, with its directory, sorted.
std::vector<std::string> matching_files(std::string_view pattern);

// The words, each pattern replaced by its files. A pattern that matches nothing stays.
std::vector<std::string> expand_wildcards(const std::vector<std::string>& words);

}  // namespace quintor
