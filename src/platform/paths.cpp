#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include "platform/system.h"
#include "platform/text.h"

namespace quintor {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The type bits of the file's mode; 0 when there is no such file.
mode_t type_of(const std::string& path) {
    struct stat status {};
    if (path.find('\0') != npos || ::stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & S_IFMT;
}

bool exists(const std::string& path) { return type_of(path) != 0; }

std::vector<std::string> sorted_entries(const std::string& directory) {
    std::vector<std::string> names;
    const auto close = [](DIR* stream) { ::closedir(stream); };
    const std::unique_ptr<DIR, decltype(close)> stream(
        ::opendir(directory.empty() ? "." : directory.c_str()));
    while (const dirent* entry = stream ? ::readdir(stream.get()) : nullptr) {
        names.emplace_back(entry->d_name);
    }
    std::ranges::sort(names);
    return names;
}

std::optional<std::string> find_in(const std::string& directory, std::string_view name) {
    if (std::string spelled = join_path(directory, name); exists(spelled)) return spelled;
    for (const std::string& entry : sorted_entries(directory)) {
        if (equal_ignoring_case(entry, name)) return join_path(directory, entry);
    }
    return std::nullopt;
}

}  // namespace

std::string_view directory_part(std::string_view name) {
    return name.substr(0, name.find_last_of(path_separators) + 1);
}

std::string_view last_component(std::string_view name) {
    return name.substr(directory_part(name).size());
}

std::string_view extension_of(std::string_view name) {
    const std::string_view last = last_component(name);
    return last.substr(std::min(last.rfind('.'), last.size()));
}

std::string_view without_extension(std::string_view name) {
    return name.substr(0, name.size() - extension_of(name).size());
}

std::string join_path(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && !is_one_of(path.back(), path_separators)) path += '/';
    return path += name;
}

std::string native_path(std::string_view name) {
    std::string path(name);
    if (path.find('\\') != npos && !exists(path)) std::ranges::replace(path, '\\', '/');
    return path;
}

std::optional<std::string> find_path(std::string_view name) {
    const std::string path = native_path(name);
    if (exists(path)) return path;
    if (path.empty()) return std::nullopt;

    std::optional<std::string> found = path.front() == '/' ? "/" : "";
    std::string_view rest = path;
    while (found) {
        const std::string_view component = take_word(rest, "/");
        if (component.empty()) break;
        found = find_in(*found, component);
    }
    return found;
}

std::string absolute_path(std::string_view name) {
    const std::string path = native_path(name);
    std::array<char, PATH_MAX> current{};
    if (path.starts_with('/') || ::getcwd(current.data(), current.size()) == nullptr) return path;
    return join_path(current.data(), path);
}

bool is_directory(std::string_view name) {
    const auto path = find_path(name);
    return path && type_of(*path) == S_IFDIR;
}

std::string program_directory(std::string_view argv0) {
    if (argv0.find('/') != npos) return std::string(directory_part(argv0));

    const std::string search_path = environment_variable("PATH").value_or("");
    for (std::string_view rest = search_path; !rest.empty();) {
        const std::string_view directory = take_word(rest, ":");
        const std::string candidate = join_path(directory, argv0);
        if (type_of(candidate) == S_IFREG && ::access(candidate.c_str(), X_OK) == 0) {
            return join_path(directory, "");
        }
    }
    return {};
}

bool has_wildcard(std::string_view name) { return name.find_first_of("*?") != npos; }

bool matches_wildcard(std::string_view pattern, std::string_view name) {
    // After a mismatch only the last star needs another try, one character further on.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = npos;
    std::size_t star_end = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_end = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || to_upper(pattern[p]) == to_upper(name[n]))) {
            ++p;
            ++n;
        } else if (star != npos) {
            p = star + 1;
            n = ++star_end;
        } else {
            return false;
        }
    }
    return pattern.find_first_not_of('*', p) == npos;
}

std::vector<std::string> matching_files(std::string_view pattern) {
    const std::string_view spelled = directory_part(pattern);
    const auto directory = spelled.empty() ? std::optional<std::string>("") : find_path(spelled);
    if (!directory) return {};

    const std::string_view wanted = last_component(pattern);
    std::vector<std::string> files;
    for (const std::string& entry : sorted_entries(*directory)) {
        const bool hidden = entry.starts_with('.') && !wanted.starts_with('.');
        if (hidden || !matches_wildcard(wanted, entry)) continue;
        std::string path = join_path(*directory, entry);
        if (type_of(path) == S_IFREG) files.push_back(std::move(path));
    }
    return files;
}

std::vector<std::string> expand_wildcards(const std::vector<std::string>& words) {
    std::vector<std::string> expanded;
    for (const std::string& word : words) {
        std::vector<std::string> files;
        if (has_wildcard(word) && !exists(word)) files = matching_files(word);
        if (files.empty()) files.push_back(word);
        expanded.insert(expanded.end(), files.begin(), files.end());
    }
    return expanded;
}

}  // namespace quintor
