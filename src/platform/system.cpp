/*
 * Turns C library and POSIX answers into values the caller owns.
 */
#include "platform/system.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace quintor {

std::optional<std::string> environment_variable(const char* name) {
    const char* const value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return value;
}

std::uint64_t available_memory_kb() {
    // sysconf answers -1 where it cannot tell, which the cast would turn into a huge count, so it
    // becomes 0.
    const auto pages = static_cast<std::uint64_t>(std::max(::sysconf(_SC_AVPHYS_PAGES), 0L));
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) / 1024;
}

std::tm local_time_now() {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    ::localtime_r(&now, &fields);
    return fields;
}

}  // namespace quintor
