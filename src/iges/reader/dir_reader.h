// The Directory section: an entry of two records for each entity, known by the number of the first.
#pragma once

#include <array>
#include <cstdint>

#include "iges/memory/bit_array.h"
#include "iges/memory/vm.h"
#include "iges/reader/iges_file.h"

namespace quintor::iges {

// The entity types that igesload knows. A file may hold any other value.
enum entity_type : std::int32_t {
    IGES_CIRCULAR_ARC = 100,
    IGES_COMPOSITE_CURVE = 102,
    IGES_CONIC_ARC = 104,
    IGES_COPIOUS_DATA = 106,
    IGES_PLANE = 108,
    IGES_LINE = 110,
    IGES_SPLINE_CURVE = 112,
    IGES_SPLINE_SURFACE = 114,
    IGES_POINT = 116,
    IGES_RULED_SURFACE = 118,
    IGES_SURFACE_OF_REVOLUTION = 120,
    IGES_TABULATED_CYLINDER = 122,
    IGES_MATRIX = 124,
    IGES_NURB_CURVE = 126,
    IGES_NURB_SURFACE = 128,
    IGES_OFFSET_SURFACE = 140,
    IGES_CURVE_ON_SURFACE = 142,
    IGES_TRIMMED_SURFACE = 144,
    IGES_SUBFIGURE_DEFINITION = 308,
    IGES_ASSOCIATIVITY = 402,
    IGES_SUBFIGURE_INSTANCE = 408,
    IGES_VIEW = 410
};

// The fields of an entry that have a bearing on the design file.
struct dir_entry {
    int number = 0;  // the DE number
    entity_type type{};
    int form = 0;
    int parameter_pointer = 0;  // its first Parameter record
    int matrix = 0;             // the DE of its transformation, or 0
    int level = 0;
    int color = 0;
    std::array<char, 8> status{};  // two digits each: blank, subordinate, use, hierarchy
    std::array<char, 8> label{};

    bool is_subordinate() const { return status[3] != ' ' && status[3] != '0'; }

    // Its subordinates keep their own colour and level.
    bool defers_attributes() const { return status[7] == '1'; }
};

// Each entry is parsed once, and then comes from the cache.
class dir_reader {
public:
    dir_reader(iges_file& source, vm_object& cache, guarded_heap& heap);

    std::size_t entity_count() const { return source_.counts().directory / 2; }
    bool de_is_valid(int de) const {
        return de > 0 && de % 2 == 1 && de < source_.counts().directory;
    }

    // `de` must be valid.
    dir_entry read_de(int de);

    // 0 for a DE that is not valid.
    entity_type de_type(int de) { return de_is_valid(de) ? read_de(de).type : entity_type{}; }
    bool de_is_curve(int de);

private:
    dir_entry parse_de(int de);

    iges_file& source_;
    vm_object& cache_;
    bit_array cached_;
};

}  // namespace quintor::iges
