// A strict reader of IGES text that shares no code with the programs. Any fault of syntax, column,
// numbering or pointer fails the test.
#pragma once

#include <string>
#include <vector>

#include "dsn/format/items.h"

namespace quintor::test {

struct iges_entity {
    int number = 0;  // of its directory entry
    int type = 0;
    int form = 0;
    int level = 0;
    int color = 0;
    int matrix = 0;
    std::string status;
    std::vector<double> values;  // the parameters after the type

    vec3 point(std::size_t i) const { return {values.at(i), values.at(i + 1), values.at(i + 2)}; }
};

struct iges_file {
    std::vector<std::string> global;  // strings without their counts
    std::vector<iges_entity> entities;

    std::vector<int> types() const;
};

iges_file read_iges(const std::string& text);

// What igeswrite makes of the items; the run must succeed.
std::string exported_text(const std::vector<db_item>& items, std::vector<std::string> options = {});

inline iges_file exported(const std::vector<db_item>& items,
                          const std::vector<std::string>& options = {}) {
    return read_iges(exported_text(items, options));
}

}  // namespace quintor::test
