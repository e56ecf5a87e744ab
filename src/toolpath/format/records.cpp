#include "toolpath/format/records.h"

#include <array>
#include <cmath>
#include <type_traits>

namespace quintor {
namespace {

template <class T>
bool finite(const T& value);

bool all_finite(const auto&... values) { return (finite(values) && ...); }

template <class T>
bool finite(const T& v) {
    if constexpr (std::is_floating_point_v<T>) {
        return std::isfinite(v);
    } else if constexpr (lists_fields<T>) {
        return std::apply([](const auto&... field) { return all_finite(field...); }, T::fields(v));
    } else if constexpr (std::is_same_v<T, vec3f> || std::is_same_v<T, vec3>) {
        return all_finite(v.x, v.y, v.z);
    } else if constexpr (std::is_same_v<T, inc_arc>) {
        return all_finite(v.centre, v.normal, v.end, v.radius);
    } else if constexpr (std::is_same_v<T, inc_hole>) {
        return all_finite(v.position, v.bottom_z);
    } else if constexpr (std::is_same_v<T, inc_hole5>) {
        return all_finite(v.position, v.bottom_z, v.axis);
    } else if constexpr (std::is_same_v<T, inc_point5>) {
        return all_finite(v.point, v.axis);
    } else if constexpr (std::is_same_v<T, inc_tool_change>) {
        return finite(v.rapid);
    } else if constexpr (std::is_same_v<T, affine_matrix>) {
        return all_finite(v.r[0], v.r[1], v.r[2], v.t);
    } else {
        return true;
    }
}

}  // namespace

inc_payload blank_payload(inc_code code) {
    switch (code) {
        case INC_RAPID:
        case INC_LINEAR:
        case INC_PLUNGE:
        case INC_COMP_CANCEL:
        case INC_COMP_LEFT:
        case INC_COMP_RIGHT:
        case INC_HOME: return vec3f{};
        case INC_ARC_CW:
        case INC_ARC_CCW: return inc_arc{};
        case INC_CUTTER: return inc_cutter{};
        case INC_LATHE_CUTTER: return inc_lathe_cutter{};
        case INC_DRILL_CYCLE: return inc_drill_cycle{};
        case INC_HOLE: return inc_hole{};
        case INC_HOLE5: return inc_hole5{};
        case INC_THREAD: return inc_thread{};
        case INC_RAPID5:
        case INC_LINE5:
        case INC_PLUNGE5: return inc_point5{};
        case INC_TOOL_CHANGE: return inc_tool_change{};
        case INC_FEED_RATE:
        case INC_PLUNGE_RATE: return 0.0F;
        case INC_CVIEW: return affine_identity();
        case INC_ROTARY: return inc_rotary{};
        case INC_CYCLE_OFF:
        case INC_MULTI_ON:
        case INC_MULTI_OFF:
        case INC_END_OF_ROW:
        case INC_END_OF_FILE: return std::monostate{};
        case INC_COMMENT:
        case INC_INLINE: break;
    }
    return std::string();
}

const std::array<std::uint16_t, 256> inc_payload_sizes = [] {
    std::array<std::uint16_t, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        table[c] = std::visit(
            []<class Payload>(const Payload& /*blank*/) -> std::uint16_t {
                if constexpr (std::is_same_v<Payload, std::string>) {
                    return inc_sized_by_nwords;
                } else if constexpr (std::is_empty_v<Payload>) {
                    return 0;
                } else {
                    return packed_size<Payload>;
                }
            },
            blank_payload(static_cast<inc_code>(c)));
    }
    return table;
}();

bool is_finite(const inc_record& record) {
    return std::visit([](const auto& payload) { return finite(payload); }, record.payload);
}

}  // namespace quintor
