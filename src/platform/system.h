// What the programs ask of the machine besides files and the console.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace quintor {

std::optional<std::string> environment_variable(const char* name);

std::uint64_t available_memory_kb();

std::tm local_time_now();

}  // namespace quintor
