#include "iges/settings/config_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor::iges {
namespace {

constexpr std::size_t longest_line = 118;
constexpr std::size_t longest_debug_file = 59;
constexpr double no_floor = std::numeric_limits<double>::lowest();

struct length_key {
    std::string_view name;
    double cfg_settings::*value;
    double floor;
};

constexpr std::array<length_key, 9> length_keys = {{
    {"Tolerance", &cfg_settings::tolerance, zero_tol},
    {"ChainTol", &cfg_settings::chain_tol, no_floor},
    {"SurfIntTol", &cfg_settings::surf_int_tol, zero_tol},
    {"ProjectTol", &cfg_settings::project_tol, zero_tol},
    {"DiscontTol", &cfg_settings::discont_tol, zero_tol},
    {"PolylineTol", &cfg_settings::polyline_tol, zero_tol},
    {"DegenerateTrimSize", &cfg_settings::degenerate_trim_size, zero_tol},
    {"MaxPlaneSize", &cfg_settings::max_plane_size, 0},
    {"ExtendPlane", &cfg_settings::extend_plane, 0},
}};

struct switch_key {
    std::string_view name;
    bool cfg_settings::*value;
};

constexpr std::array<switch_key, 8> switch_keys = {{
    {"FixDegenerateSurf", &cfg_settings::fix_degenerate_surf},
    {"ResizePlanarSurf", &cfg_settings::resize_planar_surf},
    {"ConvertBoundedPlane", &cfg_settings::convert_bounded_plane},
    {"ConvertToNURB", &cfg_settings::convert_to_nurb},
    {"Degree1NURB", &cfg_settings::degree1_nurb},
    {"RevTabcylUV", &cfg_settings::rev_tabcyl_uv},
    {"DumpConfig", &cfg_settings::dump_config},
    {"PrintDENumbers", &cfg_settings::print_de_numbers},
}};

class cfg_lines {
public:
    explicit cfg_lines(std::string_view text) : rest_(text) {}

    std::optional<std::string_view> next() {
        if (rest_.empty()) return std::nullopt;
        const std::size_t end = std::min(rest_.find('\n'), rest_.size());
        const std::string_view line = rest_.substr(0, std::min(end, longest_line));
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
        ++number_;
        return line;
    }

    int number() const { return number_; }

private:
    std::string_view rest_;
    int number_ = 0;
};

bool begins_with(std::string_view text, std::string_view word) {
    return equal_ignoring_case(text.substr(0, word.size()), word);
}

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

// What follows the first word of the next line that opens a section.
std::optional<std::string_view> next_section(cfg_lines& lines) {
    while (auto line = lines.next()) {
        if (!begins_with(*line, "begin")) continue;
        take_word(*line);
        return trim_left(*line);
    }
    return std::nullopt;
}

std::string debug_file_name(std::string_view value) {
    const auto end = std::ranges::find_if(value, [](char c) { return c <= ' ' || c > '~'; });
    return std::string(value.begin(), end).substr(0, longest_debug_file);
}

// `value` is the rest of the line. False for a key that is not known.
bool set_value(cfg_settings& settings, std::string_view key, std::string_view value) {
    const auto is = [key](std::string_view name) { return equal_ignoring_case(key, name); };
    const int integer = leading_integer(value);

    for (const length_key& length : length_keys) {
        if (!is(length.name)) continue;
        settings.*length.value =
            std::max(leading_real(value) * settings.units_factor, length.floor);
        return true;
    }
    for (const switch_key& option : switch_keys) {
        if (!is(option.name)) continue;
        settings.*option.value = integer != 0;
        return true;
    }

    if (is("Units")) {
        settings.units_factor = begins_with(value, "M") ? 1 / mm_per_inch : 1;
    } else if (is("ViewTol")) {
        settings.view_tol = std::max(to_radians(leading_real(value)), zero_tol);
    } else if (is("DisplayU")) {
        settings.display_u = display_count(integer);
    } else if (is("DisplayV")) {
        settings.display_v = display_count(integer);
    } else if (is("SurfaceDisplay")) {
        take_word(value);
        settings.display_u = display_count(integer);
        settings.display_v = display_count(leading_integer(value));
    } else if (is("TrimOption")) {
        constexpr int last = static_cast<int>(trim_choice::xyz_unless_closed);
        settings.trim_option = trim_choice{integer < 0 || integer > last ? last : integer};
    } else if (is("Debuglevel")) {
        settings.debug_level = integer;
    } else if (is("DebugOutput")) {
        settings.debug_output =
            debug_target{std::clamp(integer, 0, static_cast<int>(debug_target::file))};
    } else if (is("DebugFile")) {
        settings.debug_file = debug_file_name(value);
    } else if (is("PrintLinks")) {
        settings.print_links = integer;
    } else {
        // This key has no effect, but existing files hold it.
        return is("PartialTrimLayer") && value.find('"', 1) != std::string_view::npos;
    }
    return true;
}

void read_section_body(cfg_lines& lines, cfg_settings& settings, console& con) {
    while (const auto line = lines.next()) {
        if (line->empty() || is_space(line->front()) || line->front() == '#') continue;
        std::string_view value = trim_right(*line);
        const std::string_view key = take_word(value);
        if (equal_ignoring_case(key, "End")) return;

        value = trim_left(value);
        if (!value.empty() && set_value(settings, key, value)) continue;
        con.print_error(
            "\nUnknown line in configuration file at line number %d.\n%s\nPress a key ...\a\n",
            lines.number(), std::string(*line).c_str());
        con.read_key();
    }
}

std::string_view selected_text(std::string_view selector, const sender& from) {
    if (begins_with(selector, "System_id")) return from.system_id;
    if (begins_with(selector, "Preprocessor_version")) return from.preprocessor_version;
    if (begins_with(selector, "Organization")) return from.organization;
    return {};
}

const char* yes_or_no(bool value) { return value ? "Yes" : "No"; }

void dump_settings(const cfg_settings& s, debug_stream& debug) {
    constexpr std::array outputs = {"Stdout", "Stderr", "DebugFile"};
    constexpr std::array trim_options = {"Use preference flag but favor XYZ",
                                         "Use preference flag but favor UV",
                                         "Use XYZ",
                                         "Use UV",
                                         "Use preference flag but favor XYZ\n"
                                         "                except for closed & degenerate surfaces.",
                                         "Use XYZ except for closed & degenerate\n"
                                         "                surfaces."};

    debug.dbg_print(0, "DebugLevel    : %d\n", s.debug_level);
    debug.dbg_print(0, "DebugFile     : %s\n", s.debug_file.c_str());
    debug.dbg_print(0, "DebugOutput   : %s\n", outputs.at(static_cast<int>(s.debug_output)));
    debug.dbg_print(0, "Units         : %s\n", s.units_factor == 1 ? "Inch" : "MM");
    debug.dbg_print(0, "Tolerance     : %f\n", s.tolerance);
    debug.dbg_print(0, "ChainTol      : %f\n", s.chain_tol);
    debug.dbg_print(0, "ViewTol       : %f\n", s.view_tol);
    debug.dbg_print(0, "SurfIntTol    : %f\n", s.surf_int_tol);
    debug.dbg_print(0, "ProjectTol    : %f\n", s.project_tol);
    debug.dbg_print(0, "DiscontTol    : %f\n", s.discont_tol);
    debug.dbg_print(0, "PolylineTol   : %f\n", s.polyline_tol);
    debug.dbg_print(0, "FixDegenerateSurf : %s\n", yes_or_no(s.fix_degenerate_surf));
    debug.dbg_print(0, "DegenerateTrimSize : %f\n", s.degenerate_trim_size);
    debug.dbg_print(0, "ResizePlanarSurf : %s\n", yes_or_no(s.resize_planar_surf));
    debug.dbg_print(0, "ConvertBoundedPlane : %s\n", yes_or_no(s.convert_bounded_plane));
    debug.dbg_print(0, "MaxPlaneSize  : %f\n", s.max_plane_size);
    debug.dbg_print(0, "ExtendPlane   : %f\n", s.extend_plane);
    debug.dbg_print(0, "ConvertToNURB : %s\n", yes_or_no(s.convert_to_nurb));
    debug.dbg_print(0, "DisplayU      : %f\n", static_cast<double>(s.display_u));
    debug.dbg_print(0, "DisplayV      : %f\n", static_cast<double>(s.display_v));
    debug.dbg_print(0, "TrimOption    : %s\n", trim_options.at(static_cast<int>(s.trim_option)));
    debug.dbg_print(0, "Degree1NURB   : Handle degree 1 NURB curves as %s\n",
                    s.degree1_nurb ? "polylines" : "NURB curves");
    debug.dbg_print(0, "RevTabcylUV   : UV boundaries %s for Rev Surf's and Tabulated cylinders\n",
                    s.rev_tabcyl_uv ? "ok" : "not ok");
}

debug_stream open_debug(cfg_settings& settings, console& con, protected_inputs in_use) {
    if (settings.debug_output == debug_target::file) {
        if (settings.debug_level > 0) {
            auto made = output_file::create(settings.debug_file, in_use);
            if (made) {
                made->keep_unfinished();  // above all when the run breaks
                return {settings.debug_level, std::move(*made)};
            }
        }
        settings.debug_output = debug_target::standard_output;
    }
    return {settings.debug_level, con, settings.debug_output == debug_target::standard_error};
}

}  // namespace

void cfg_read_default(std::string_view text, cfg_settings& settings, console& con) {
    con.print_error("Reading configuration file : \n");
    cfg_lines lines(text);
    while (const auto name = next_section(lines)) {
        if (!begins_with(*name, "DEFAULT")) continue;
        read_section_body(lines, settings, con);
        break;
    }
    con.print_error("Finished Configuration.\n");
}

void cfg_read_sender_sections(std::string_view text, const sender& from, cfg_settings& settings,
                              console& con) {
    cfg_lines lines(text);
    while (const auto header = next_section(lines)) {
        std::string_view quoted = *header;
        const std::string said = lower_case(selected_text(take_word(quoted), from));
        quoted = trim_left(quoted);
        const std::size_t close = quoted.find('"', 1);
        if (said.empty() || close == std::string_view::npos) continue;

        const std::string wanted = lower_case(quoted.substr(1, close - 1));
        if (said.find(wanted) == std::string::npos) continue;
        const std::string lead(header->substr(0, header->size() - quoted.size() + 1));
        con.print("Reading section : %s%s\"\n", lead.c_str(), wanted.c_str());
        read_section_body(lines, settings, con);
    }
}

debug_stream cfg_open_debug_and_dump(cfg_settings& settings, console& con,
                                     protected_inputs in_use) {
    debug_stream debug = open_debug(settings, con, in_use);
    if (settings.dump_config) dump_settings(settings, debug);
    return debug;
}

}  // namespace quintor::iges
