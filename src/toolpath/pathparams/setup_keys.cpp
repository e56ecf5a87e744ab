/*
 * Turns the name of a template key into the text that a sheet shows for it. Each entry of one
 * constant table pairs a name with a number format, a scope and a function that picks the value
 * out of an operation or the job. A caller looks the key up once, asks whether its line repeats,
 * and then has it formatted for a field width and an operation. The job must first be built by
 * make_setup_job, because the keys for the whole job read the totals that it adds up.
 */
#include "toolpath/pathparams/setup_keys.h"

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

#include "platform/overloaded.h"
#include "platform/text.h"

namespace quintor {
namespace {

// A number is printed with its key's width and decimals, a text as it is.
struct unknown {};
using key_value = std::variant<unknown, int, double, std::string>;
// Also handed on as a C string through data(), so it must stay a whole literal with its ending
// null.
constexpr std::string_view unknown_text = " - ";

// The field that is being filled.
struct field {
    // Both references are borrowed from the caller of format_setup_key, so a field must not
    // outlive that call.
    const setup_job& job;
    const setup_operation& op;
    // All the columns the key takes in the template: star, name and the blanks behind it.
    int width;
    // The width above less one column, but at most the key's own max_width.
    int number_width;
};

// Decides whether a line is repeated, and whether its key can be filled in when the job has no
// operations.
enum class key_scope {
    each_operation,
    current_operation,  // seldom differs between operations, so its line is printed once
    job
};

// Columns kept free behind a lathe's number for a unit such as " ipr" or " css": a field of 9
// leaves 5 for the number.
constexpr int lathe_suffix_width = 4;

// Null without a library entry and also when the entry is of another kind of tool, so a key for
// mills shows as unknown on a lathe tool. The pointer leads into the operation itself.
template <class Tool>
const Tool* library_entry(const field& f) {
    const auto& record = f.op.cutter.entry;
    return record ? std::get_if<Tool>(&record->entry) : nullptr;
}

// The member has to be of a type that key_value can hold: an int, a double or a string.
template <class Tool, class Member>
key_value from_entry(const field& f, Member Tool::*member) {
    const Tool* entry = library_entry<Tool>(f);
    return entry != nullptr ? key_value(entry->*member) : unknown{};
}

// For what the entries of all kinds of tool have.
key_value from_any_entry(const field& f, auto get) {
    // The getter is compiled for each kind of entry, so it may use only members that they all
    // have.
    const auto& record = f.op.cutter.entry;
    if (!record) return unknown{};
    return std::visit([&](const auto& entry) { return key_value(get(entry)); }, record->entry);
}

// Numbers count from 0; a negative one, or one past the last name, gives `other`. The comparison
// is std::cmp_less because the number is signed and the size is not.
std::string name_of(int number, std::initializer_list<const char*> names, const char* other) {
    return number >= 0 && std::cmp_less(number, names.size()) ? names.begin()[number] : other;
}

int speed_of(const field& f) { return std::abs(f.op.change.spindle_speed); }

// A lathe tool is named by the orientation in its library entry. The others, lathe drills among
// them, go by what the operation does and by the cutter's radii, and need no entry.
key_value tool_type(const field& f) {
    constexpr double same_radius = 0.0001;
    constexpr int second_orientations = 10;
    if (f.op.kind == tool_kind::lathe) {
        const auto* entry = library_entry<lathe_tool>(f);
        if (entry == nullptr) return "-";
        // Orientations above 10 share the names of the first ones: 13 is looked up as 3, while 10
        // stays 10.
        const int number = entry->orientation > second_orientations
                               ? entry->orientation - second_orientations
                               : entry->orientation;
        // Keeps a number from the library that has no name from indexing outside the array.
        if (number < 0 || std::cmp_greater_equal(number, lathe_orientation_names.size())) {
            return "-";
        }
        return std::string(lathe_orientation_names[number]);
    }
    const setup_cutter& cutter = f.op.cutter;
    if (f.op.drills) return "Drill";
    // The corner is tested first, so a cutter with both radii zero is an end mill and not a ball.
    // With a total radius of 0.25, a corner of 0 gives EndM, 0.25 gives BallEM and 0.05 gives
    // BULL.
    if (cutter.corner_radius < same_radius) return "EndM";
    return std::abs(cutter.total_radius - cutter.corner_radius) < same_radius ? "BallEM" : "BULL";
}

key_value tool_material(const field& f) {
    return from_any_entry(f, [](const auto& entry) {
        return name_of(entry.material,
                       {"HSS", "Carbide", "TIC/TIN coated carbide", "Cobalt-High Speed Steel",
                        "TIC/TIN coated HSS", "Ceramic", "Diamond", "User Defined"},
                       "Unknown");
    });
}

// Made into text here because the unit follows the number, so the decimals in the table are not
// used. The width is a minimum: a mill's feed of 12.5 inches at width 4 becomes "12.50ipm".
key_value feed_rate(const field& f) {
    const double feed = f.op.largest_feed;
    const bool metric = f.op.change.metric();
    if (!f.op.on_lathe()) {
        return format_text("%*.2f%s", f.number_width, feed, metric ? "mmpm" : "ipm");
    }
    const int width = std::max(0, f.width - lathe_suffix_width);
    // Feeds per turn are small, hence the third decimal.
    if (f.op.change.feed_per_rev()) {
        return format_text("%*.3f%s", width, feed, metric ? "mmpr" : " ipr");
    }
    return format_text("%*.2f%s", width, feed, metric ? " mmpm" : " ipm");
}

key_value spindle_speed(const field& f) {
    if (!f.op.on_lathe()) return format_text("%*d rpm", f.number_width, speed_of(f));
    return format_text("%*d %s", std::max(0, f.width - lathe_suffix_width), speed_of(f),
                       f.op.change.surface_speed() ? "css" : "rpm");
}

// The rim's path per turn, two pi times the radius, times the turns per minute, then divided into
// the unit of the sheet. A radius of 0.5 at 1000 rpm gives 3141.6 before that division. On a lathe
// the key's own name is printed instead, since an insert's total_radius is an angle.
key_value surface_speed(const field& f) {
    constexpr double turn = 6.2832;
    if (f.op.on_lathe()) return "*sfm";
    return std::abs(speed_of(f) * f.op.cutter.total_radius) * turn /
           surface_speed_unit(f.op.surface_speed_in_metres);
}

key_value library_chip_load(const field& f) {
    return from_any_entry(f, [](const auto& entry) { return entry.chipload; });
}

// On a lathe the library's figure goes first, and without it the load is worked out only from a
// speed in rpm. A mill's is the feed over speed times flutes: 20 at 1000 rpm with 2 flutes gives
// 0.01. A speed or flute count of zero makes it unknown rather than a division by zero.
key_value chip_load(const field& f) {
    const int speed = speed_of(f);
    if (f.op.on_lathe()) {
        if (f.op.cutter.entry) return library_chip_load(f);
        if (f.op.change.surface_speed() || speed == 0) return unknown{};
        return f.op.largest_feed / speed / surface_speed_unit(f.op.change.metric());
    }
    const auto* entry = library_entry<mill_tool>(f);
    if (entry == nullptr || speed == 0 || entry->flutes == 0) return unknown{};
    return f.op.largest_feed / (speed * entry->flutes);
}

key_value library_number(const field& f) {
    const auto& number = f.op.cutter.library_number;
    return number ? key_value(*number) : unknown{};
}

// An insert carries its angle in total_radius; for a mill it has to come from the library.
key_value tip_angle(const field& f) {
    if (f.op.kind == tool_kind::lathe) return f.op.cutter.total_radius;
    return from_entry(f, &mill_tool::tip_angle);
}

// A lathe drill's total_radius is a true radius, so it is doubled here, while an insert's diameter
// is taken from the library.
key_value interior_diameter(const field& f) {
    if (f.op.kind == tool_kind::lathe_drill) return 2 * f.op.cutter.total_radius;
    return from_entry(f, &lathe_tool::interior_diameter);
}

key_value coolant(const field& f) {
    return name_of(static_cast<int>(f.op.change.coolant), {"OFF", "FLOOD", "MIST", "MIST"},
                   unknown_text.data());
}

key_value material_number(const field& f) {
    return f.op.material ? key_value(f.op.material->number) : unknown{};
}

key_value material_description(const field& f) {
    return f.op.material ? key_value(f.op.material->description) : unknown{};
}

// Both keys format the one time stored in the job, so they agree however long printing takes. A
// text that does not fit the buffer comes out empty, as strftime then returns 0.
key_value time_of_run(const field& f, const char* format) {
    std::array<char, 64> text{};
    return std::string(text.data(), std::strftime(text.data(), text.size(), format, &f.job.now));
}

}  // namespace

// Kept out of the unnamed namespace because the header declares it; other files hold only pointers
// and references to it.
struct setup_key {
    std::string_view name;
    int max_width;  // of a number
    int decimals;   // of a real
    key_value (*value)(const field&);
    key_scope scope = key_scope::each_operation;
};

namespace {

// Wraps an expression on `f` in a lambda without captures, which converts to the plain function
// pointer of the table. The stated return type lets numbers and literals alike become a key_value.
#define VALUE(...) [](const field& f) -> key_value { return __VA_ARGS__; }

// The size must equal the number of entries. With one too few, the spare entry would have an empty
// name, which a lone star in a template would match, and a null function to call. Names may hold
// only letters and underscores, as the template's reader ends a key at any other character. They
// must differ by more than case, because the first match wins.
constexpr std::array<setup_key, 55> setup_keys = {{
    {"op", 3, 0, VALUE(f.op.number)},
    {"tdiam", 8, 4, VALUE(2 * f.op.cutter.total_radius)},
    {"tcrad", 8, 4, VALUE(f.op.cutter.corner_radius)},
    {"typ", 0, 0, tool_type},
    {"tc", 0, 0, VALUE(f.op.cutter.flags.to_tip() ? "TIP" : "CEN")},
    {"fdrt", 4, 2, feed_rate},
    {"spd", 5, 0, spindle_speed},
    {"sfm", 5, 2, surface_speed},
    {"chpl", 6, 4, chip_load},
    {"comment", 0, 0, VALUE(from_any_entry(f, [](const auto& entry) { return entry.comment; }))},
    {"lb", 3, 0, library_number},
    {"mnx", 8, 4, VALUE(f.op.box.min.x)},
    {"mny", 8, 4, VALUE(f.op.box.min.y)},
    {"mnz", 8, 4, VALUE(f.op.box.min.z)},
    {"mxx", 8, 4, VALUE(f.op.box.max.x)},
    {"mxy", 8, 4, VALUE(f.op.box.max.y)},
    {"mxz", 8, 4, VALUE(f.op.box.max.z)},
    {"plen", 8, 4, VALUE(f.op.path.length)},
    {"ptime", 0, 0, VALUE(format_hms(f.op.path.time))},
    {"tmt", 0, 0, tool_material},
    {"tflut", 2, 0, VALUE(from_entry(f, &mill_tool::flutes))},
    {"tnm", 3, 0, VALUE(f.op.change.tool_number)},
    {"tdm", 3, 0, VALUE(f.op.change.dia_offset)},
    {"tlm", 3, 0, VALUE(f.op.change.length_offset)},
    {"tpang", 8, 4, tip_angle},
    {"tipr", 8, 4, VALUE(f.op.cutter.corner_radius)},
    {"ornt", 3, 0, VALUE(from_entry(f, &lathe_tool::orientation))},
    {"tur", 3, 0, VALUE(from_entry(f, &lathe_tool::turret_number))},
    {"view", 0, 0, VALUE(f.op.own_view ? " YES" : " NO")},
    {"tchp", 6, 4, library_chip_load},
    {"ccomp", 0, 0, VALUE(f.op.compensated ? "  Y" : "  N")},
    {"cool", 0, 0, coolant},
    {"tsr", 6, 4, VALUE(from_entry(f, &mill_tool::shank_radius))},
    {"fht", 6, 4, VALUE(from_entry(f, &mill_tool::flute_height))},
    {"ht", 6, 4, VALUE(from_entry(f, &mill_tool::total_height))},
    {"tpr", 6, 4, VALUE(from_entry(f, &mill_tool::taper_angle))},
    {"ICD", 6, 4, interior_diameter},
    {"h_ang", 6, 4, VALUE(from_entry(f, &lathe_tool::horizontal_angle))},
    {"cl_an", 6, 4, VALUE(from_entry(f, &lathe_tool::clearance_angle))},
    {"nsd", 3, 0, VALUE(from_entry(f, &lathe_tool::sides))},
    {"mnum", 3, 0, material_number, key_scope::current_operation},
    {"matdesc", 0, 0, material_description, key_scope::current_operation},
    {"pnum", 3, 0, VALUE(f.op.change.program_number), key_scope::current_operation},
    {"unit", 0, 0, VALUE(f.op.change.metric() ? "METRIC" : "INCH"), key_scope::current_operation},
    {"tmnx", 8, 4, VALUE(f.job.box.min.x), key_scope::job},
    {"tmny", 8, 4, VALUE(f.job.box.min.y), key_scope::job},
    {"tmnz", 8, 4, VALUE(f.job.box.min.z), key_scope::job},
    {"tmxx", 8, 4, VALUE(f.job.box.max.x), key_scope::job},
    {"tmxy", 8, 4, VALUE(f.job.box.max.y), key_scope::job},
    {"tmxz", 8, 4, VALUE(f.job.box.max.z), key_scope::job},
    {"tplen", 8, 4, VALUE(f.job.path.length), key_scope::job},
    {"tptime", 0, 0, VALUE(format_hms(f.job.path.time)), key_scope::job},
    {"date", 0, 0, VALUE(time_of_run(f, "%a %b %e %H:%M:%S %Y ")), key_scope::job},
    {"time", 0, 0, VALUE(time_of_run(f, "%H:%M:%S %Y ")), key_scope::job},
    {"incfl", 0, 0, VALUE(f.job.file_name), key_scope::job},
}};

#undef VALUE

constexpr double millimetres_per_inch = 25.4;

}  // namespace

// The totals are in the units of the operation that the lines about the whole job name, the last
// one: an operation of the other unit is converted, never added as it stands.
setup_job make_setup_job(std::vector<setup_operation> operations, std::string file_name,
                         const std::tm& now) {
    setup_job job{std::move(operations), {}, {}, std::move(file_name), now};
    // Read from the job, since the vector passed in has been moved from. If the last operation is
    // metric, a path of 2 inches adds 50.8 to the total.
    const bool metric = !job.operations.empty() && job.operations.back().change.metric();
    for (const setup_operation& operation : job.operations) {
        const double scale = operation.change.metric() == metric ? 1
                             : metric                            ? millimetres_per_inch
                                                                 : 1 / millimetres_per_inch;
        // A box with its limits crossed holds no points; taking its corners would spoil the job's
        // box.
        if (operation.box.min.x <= operation.box.max.x) {
            job.box.take(scale * operation.box.min);
            job.box.take(scale * operation.box.max);
        }
        // Only the length is scaled, as time is in minutes in either unit.
        job.path += {scale * operation.path.length, operation.path.time};
    }
    return job;
}

// The pointer leads into the constant table, so it stays valid and is not to be freed.
const setup_key* find_setup_key(std::string_view name) {
    for (const setup_key& key : setup_keys) {
        if (equal_ignoring_case(key.name, name)) return &key;
    }
    return nullptr;
}

bool repeats_line(const setup_key& key) { return key.scope == key_scope::each_operation; }

std::string format_setup_key(const setup_key& key, int field_width, const setup_job& job,
                             const setup_operation* operation) {
    // Without an operation only the keys of the whole job have a value.
    if (operation == nullptr && key.scope != key_scope::job) return std::string(unknown_text);
    // Gives the field's reference something to bind to; the functions of job keys never read it.
    static const setup_operation no_operation;
    // One column is left over so that a number does not run into what precedes it: "*tdiam" with
    // three blanks is 9 wide, so 0.5 is set in 8 columns as "  0.5000".
    const int width = std::min(field_width - 1, key.max_width);
    const field f{job, operation != nullptr ? *operation : no_operation, field_width, width};
    return std::visit(overloaded{[](unknown /*none*/) { return std::string(unknown_text); },
                                 [](const std::string& text) { return text; },
                                 [&](int number) { return format_text("%*d", width, number); },
                                 [&](double real) {
                                     // A value that overflowed or came from a bad division shows
                                     // as unknown, not as "inf" or "nan".
                                     if (!std::isfinite(real)) return std::string(unknown_text);
                                     return format_text("%*.*f", width, key.decimals, real);
                                 }},
                      key.value(f));
}

// Seconds are cut, not rounded. 90.5 gives " 1:30:30" and 0.25 gives "15" behind six blanks, so
// times under 100 hours are all 8 columns wide and line up.
std::string format_hms(double minutes) {
    constexpr double sixty = 60;
    constexpr std::string_view none = "   ";
    // Has to come before the conversion to int below, which is undefined for such a value.
    if (!std::isfinite(minutes)) return std::string(unknown_text);
    minutes = std::max(0.0, minutes);
    const double hours = std::floor(minutes / sixty);
    const double rest = std::fmod(minutes, sixty);
    const int whole = static_cast<int>(rest);

    std::string text = hours > 0 ? format_text("%2.0f:", hours) : std::string(none);
    // Zero minutes are still written once there are hours: 60 gives " 1:00:00".
    text += hours > 0 || whole > 0 ? format_text("%02d:", whole) : std::string(none);
    return text + format_text("%02d", static_cast<int>((rest - whole) * sixty));
}

}  // namespace quintor
