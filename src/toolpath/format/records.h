// The toolpath file (.inc) as values: a header, then coded records up to the end of the file.
// docs/formats/toolpath-file.md describes the format. Angles are in degrees.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "platform/packed.h"
#include "toolpath/format/affine.h"
#include "util/toollib.h"
#include "util/vec3.h"

namespace quintor {

inline constexpr std::uint16_t INC_SIGNATURE = 0xE6E7;
inline constexpr std::uint16_t INC_VERSION = 301;
inline constexpr std::size_t inc_max_payload = 510;  // bytes

struct inc_header {
    std::uint16_t signature = INC_SIGNATURE;
    std::uint16_t version = INC_VERSION;
    fixed_text<20> author;
    fixed_text<70> title;
};

// A file may hold any value here. blank_payload says which payload each code has.
enum inc_code : std::uint8_t {
    INC_RAPID = 0,
    INC_LINEAR = 1,  // inside a thread cycle, a thread move
    INC_ARC_CW = 2,
    INC_ARC_CCW = 3,
    INC_CUTTER = 7,
    INC_LATHE_CUTTER = 9,
    INC_PLUNGE = 11,
    INC_COMP_CANCEL = 40,  // these three are feed moves
    INC_COMP_LEFT = 41,
    INC_COMP_RIGHT = 42,
    INC_CYCLE_OFF = 80,
    INC_DRILL_CYCLE = 81,
    INC_HOLE = 82,
    INC_THREAD = 84,
    INC_RAPID5 = 100,
    INC_LINE5 = 101,
    INC_PLUNGE5 = 111,
    INC_HOLE5 = 182,
    INC_TOOL_CHANGE = 201,
    INC_MULTI_ON = 202,
    INC_MULTI_OFF = 203,
    INC_FEED_RATE = 204,
    INC_PLUNGE_RATE = 205,
    INC_CVIEW = 206,
    INC_ROTARY = 207,
    INC_COMMENT = 210,
    INC_INLINE = 211,
    INC_HOME = 212,
    INC_END_OF_ROW = 220,
    INC_END_OF_FILE = 255  // readers go on behind it
};

// It starts where the tool is; its code gives the sense seen from the tip of the normal.
struct inc_arc {
    vec3f centre;
    vec3f normal;
    vec3f end;
    float radius = 0;

    bool operator==(const inc_arc&) const = default;
};

struct inc_tool_flags {
    std::uint8_t bits = 0;

    static constexpr inc_tool_flags of(tool_kind kind, unsigned material, bool to_tip) {
        return {static_cast<std::uint8_t>(static_cast<unsigned>(kind) << 4 | (material & 7) << 1 |
                                          (to_tip ? 1 : 0))};
    }
    constexpr bool to_tip() const { return (bits & 1) != 0; }  // else programmed to the centre
    constexpr int material() const { return bits >> 1 & 7; }
    constexpr tool_kind kind() const { return static_cast<tool_kind>(bits >> 4); }

    bool operator==(const inc_tool_flags&) const = default;
};

struct inc_cutter {
    float corner_radius = 0;
    float total_radius = 0;
    float diff_radius = 0;    // total minus corner
    float offset_radius = 0;  // corner radius plus the stock left
    inc_tool_flags tool_flags;
    std::uint8_t tool_lib_number = 0;

    bool operator==(const inc_cutter&) const = default;
    static constexpr auto fields(auto& c) {
        return std::tie(c.corner_radius, c.total_radius, c.diff_radius, c.offset_radius,
                        c.tool_flags, c.tool_lib_number);
    }
};

// The orientations of a turning tool, by their numbers from 0, in a cutter record and in the tool
// library alike.
inline constexpr std::array<std::string_view, 8> lathe_orientation_names = {
    "Facing",   "ODTurning",  "ODGrooving", "ODBackTurn",
    "BackFace", "IDBackBore", "IDGrooving", "IDBoring"};

struct inc_lathe_cutter {
    float tip_radius = 0;
    float width = 0;
    float included_angle = 0;
    float position_angle = 0;
    inc_tool_flags tool_flags;
    std::uint8_t tool_lib_number = 0;
    std::int16_t orientation = 0;
    std::int16_t sides = 0;
    std::int16_t turret = 0;
    std::uint16_t reserved1 = 0;
    float clearance = 0;  // the stock left
    std::uint32_t reserved2 = 0;

    bool operator==(const inc_lathe_cutter&) const = default;
    static constexpr auto fields(auto& c) {
        return std::tie(c.tip_radius, c.width, c.included_angle, c.position_angle, c.tool_flags,
                        c.tool_lib_number, c.orientation, c.sides, c.turret, c.reserved1,
                        c.clearance, c.reserved2);
    }
};

enum class drill_cycle_kind : std::int16_t {
    drill = 0,
    peck = 1,
    tap = 2,
    ream = 3,
    bore = 4,
    back_bore = 5,
    left_tap = 6,
    custom1 = 10,
    custom2 = 11,
    custom3 = 12
};

struct inc_drill_cycle {
    drill_cycle_kind cycle = drill_cycle_kind::drill;
    float dwell = 0;
    float plunge_rate = 0;
    float initial_peck = 0;
    float peck_increment = 0;
    float bore_clearance = 0;
    float break_level = 0;
    float between_holes = 0;     // the level to retract to
    float plunge_clearance = 0;  // where the feed begins: a level to pathmove, else above the hole

    bool operator==(const inc_drill_cycle&) const = default;
    static constexpr auto fields(auto& c) {
        return std::tie(c.cycle, c.dwell, c.plunge_rate, c.initial_peck, c.peck_increment,
                        c.bore_clearance, c.break_level, c.between_holes, c.plunge_clearance);
    }
};

struct inc_hole {
    vec3f position;      // of its top
    float bottom_z = 0;  // a level, not a depth

    bool operator==(const inc_hole&) const = default;
};

struct inc_hole5 {
    vec3f position;
    float bottom_z = 0;
    vec3f axis;

    bool operator==(const inc_hole5&) const = default;
};

struct inc_point5 {
    vec3f point;
    vec3f axis;

    bool operator==(const inc_point5&) const = default;
};

struct inc_thread {
    static constexpr std::int16_t outside = 1;  // any other side is inside

    std::int16_t thread_side = 0;
    float thread_depth = 0;
    float first_pass_depth = 0;
    float min_cut_depth = 0;
    float pitch = 0;
    float angle = 0;  // from the vertical
    std::int16_t spring_passes = 0;
    std::int16_t chamfer_threads = 0;
    std::array<char, 16> reserved{};

    bool operator==(const inc_thread&) const = default;
    static constexpr auto fields(auto& t) {
        return std::tie(t.thread_side, t.thread_depth, t.first_pass_depth, t.min_cut_depth, t.pitch,
                        t.angle, t.spring_passes, t.chamfer_threads, t.reserved);
    }
};

enum class coolant_kind : std::int16_t { off = 0, flood = 1, mist = 2, on = 3 };

// Any other value means along X too.
enum class rotary_axis_kind : std::int16_t { none = 0, along_y = 1, along_x = 2 };

struct inc_tool_change {
    // units_flags
    static constexpr std::uint16_t feed_per_rev_flag = 0x01;
    static constexpr std::uint16_t surface_speed_flag = 0x02;
    static constexpr std::uint16_t metric_flag = 0x04;
    static constexpr std::uint16_t units_mask = 0x3C;
    static constexpr int material_shift = 6;

    std::int16_t program_number = 0;
    std::int16_t sequence_number = 0;  // of the first block; 0 for no numbers
    std::int16_t sequence_increment = 0;
    std::int16_t tool_number = 0;
    std::int16_t dia_offset = 0;
    std::int16_t length_offset = 0;
    std::int16_t reserved1 = 0;
    std::int16_t spindle_speed = 0;  // negative for counter-clockwise
    coolant_kind coolant = coolant_kind::off;
    rotary_axis_kind rotary_axis = rotary_axis_kind::none;
    vec3f rapid;  // the clearance point
    std::uint16_t units_flags = 0;
    std::uint16_t reserved2 = 0;

    bool feed_per_rev() const { return (units_flags & feed_per_rev_flag) != 0; }
    bool surface_speed() const { return (units_flags & surface_speed_flag) != 0; }
    bool metric() const { return (units_flags & units_mask) != 0; }
    int material() const { return units_flags >> material_shift; }

    bool operator==(const inc_tool_change&) const = default;
};

enum class rotary_mode : std::int16_t { simultaneous = 0, indexing = 1, wrapped = 2 };

struct inc_rotary {
    static constexpr std::int16_t three_axes = 3;  // any other number is four

    rotary_mode mode = rotary_mode::simultaneous;
    std::int16_t axes = 0;  // that cut simultaneously
    vec3 base_point;
    vec3 axis_vector;

    bool operator==(const inc_rotary&) const = default;
    static constexpr auto fields(auto& r) {
        return std::tie(r.mode, r.axes, r.base_point, r.axis_vector);
    }
};

static_assert(packed_size<inc_header> == 94);
static_assert(packed_size<vec3f> == 12);
static_assert(packed_size<inc_arc> == 40);
static_assert(packed_size<inc_cutter> == 18);
static_assert(packed_size<inc_lathe_cutter> == 34);
static_assert(packed_size<inc_drill_cycle> == 34);
static_assert(packed_size<inc_hole> == 16);
static_assert(packed_size<inc_hole5> == 28);
static_assert(packed_size<inc_point5> == 24);
static_assert(packed_size<inc_thread> == 42);
static_assert(packed_size<inc_tool_change> == 36);
static_assert(packed_size<affine_matrix> == 96);
static_assert(packed_size<inc_rotary> == 52);

// A float is a rate. A string is the bytes of a text, padding included, or of a code without
// meaning.
using inc_payload = std::variant<std::monostate, vec3f, inc_arc, inc_cutter, inc_lathe_cutter,
                                 inc_drill_cycle, inc_hole, inc_hole5, inc_point5, inc_thread,
                                 inc_tool_change, float, affine_matrix, inc_rotary, std::string>;

// The payload that a code has, with its default values.
inc_payload blank_payload(inc_code code);

// The size of blank_payload for every code, in bytes; inc_sized_by_nwords for a text or a code
// without meaning, which is as long as its `nwords` says. Asked for every record, so a table.
inline constexpr std::uint16_t inc_sized_by_nwords = inc_max_payload + 1;
extern const std::array<std::uint16_t, 256> inc_payload_sizes;

// In the file, the code is followed by `nwords`, half the payload's length in bytes.
struct inc_record {
    inc_code code = INC_RAPID;
    inc_payload payload = vec3f{};

    template <class Payload>
    const Payload& as() const {
        return std::get<Payload>(payload);
    }
    template <class Payload>
    Payload& as() {
        return std::get<Payload>(payload);
    }

    bool operator==(const inc_record&) const = default;
};

// Whether every number of the payload is.
bool is_finite(const inc_record& record);

}  // namespace quintor
