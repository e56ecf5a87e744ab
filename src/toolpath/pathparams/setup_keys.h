// The keys that a set-up sheet's template may hold, and the text that each one stands for.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "toolpath/pathparams/operations.h"

namespace quintor {

// All that a sheet can tell.
struct setup_job {
    std::vector<setup_operation> operations;
    extents box;  // these two over all operations
    travel path;
    std::string file_name;
    std::tm now;
};

setup_job make_setup_job(std::vector<setup_operation> operations, std::string file_name,
                         const std::tm& now);

struct setup_key;

// Case is ignored. Null for a name that is no key.
const setup_key* find_setup_key(std::string_view name);

// Whether a line whose last key is this one is printed for each operation.
bool repeats_line(const setup_key& key);

// The key's value for a field of this width, neither padded nor cut. `operation` is null in a job
// without any.
std::string format_setup_key(const setup_key& key, int field_width, const setup_job& job,
                             const setup_operation* operation);

// Minutes as hours, minutes and seconds, with blanks for those in front that are zero.
std::string format_hms(double minutes);

}  // namespace quintor
