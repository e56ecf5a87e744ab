// Tool changes and cutters as APT statements: everything the first time, then what has changed.
#pragma once

#include <optional>
#include <string>

#include "platform/console.h"
#include "toolpath/clwrite/apt_writer.h"
#include "toolpath/format/records.h"
#include "util/cfgfile.h"

namespace quintor {

class tool_statements {
public:
    tool_statements(apt_writer& apt, configuration& config, console& con)
        : apt_(apt), config_(config), con_(con) {}

    void write_tool_change(const inc_tool_change& change);
    void write_cutter(const inc_cutter& cutter);
    void write_cutter(const inc_lathe_cutter& cutter);

    // The last tool change; all zero before the first.
    inc_tool_change current() const { return change_.value_or(inc_tool_change{}); }

private:
    void write_loadtl(const inc_tool_change& change);
    void write_spindl(const inc_tool_change& change);
    void write_coolnt(const inc_tool_change& change);

    void open_library();
    void write_library_data(inc_code code, const inc_cutter& cutter);
    void write_reference_point(const inc_cutter& cutter);

    // Whether the field is news: on the first cutter, or when it differs on a mill.
    bool changed(auto field, const inc_cutter& cutter) const {
        return !cutter_ || (!lathe_ && field(cutter) != field(*cutter_));
    }

    apt_writer& apt_;
    configuration& config_;
    console& con_;
    std::optional<std::string> library_;
    std::optional<inc_tool_change> change_;
    std::optional<inc_cutter> cutter_;
    bool lathe_ = false;       // the last cutter is a turning tool
    double total_height_ = 0;  // of the last entry that was looked up
};

}  // namespace quintor
