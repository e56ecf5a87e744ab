/*
 * Parses fixed-width directory records on demand and keeps the results in a cache. Type queries go
 * through read_de, which looks at one bit per entity to choose between the cache and parse_de.
 */
#include "iges/reader/dir_reader.h"

#include <algorithm>

#include "platform/fatal.h"

namespace quintor::iges {
namespace {

constexpr std::size_t field_columns = 8;
constexpr std::size_t cache_bytes_per_record = 36;
// Valid DE numbers are odd, so entries start 72 bytes apart: DE 1 at 36, DE 3 at 108. A larger
// dir_entry would overwrite its neighbour.
static_assert(sizeof(dir_entry) <= 2 * cache_bytes_per_record);

// Fields are counted from 1.
std::string_view field(std::string_view record, std::size_t n) {
    return record.substr((n - 1) * field_columns, field_columns);
}

}  // namespace

dir_reader::dir_reader(iges_file& source, vm_object& cache, guarded_heap& heap)
    : source_(source), cache_(cache), cached_(heap, entity_count()) {}

dir_entry dir_reader::read_de(int de) {
    QUINTOR_ASSERT(de_is_valid(de));
    const std::size_t address = de * cache_bytes_per_record;
    if (cached_.bit_test(de / 2)) return cache_.vm_elem_read<dir_entry>(address);

    const dir_entry entry = parse_de(de);
    cache_.vm_elem_write(address, entry);
    // Set only after the write, so that a set bit stands for a stored entry. DE 3 has bit 1.
    cached_.bit_set(de / 2);
    return entry;
}

bool dir_reader::de_is_curve(int de) {
    constexpr std::array curves = {
        IGES_CIRCULAR_ARC, IGES_COMPOSITE_CURVE, IGES_CONIC_ARC, IGES_COPIOUS_DATA,
        IGES_LINE,         IGES_SPLINE_CURVE,    IGES_NURB_CURVE};
    // An invalid DE has type 0, which is not listed, so it gives false.
    return std::ranges::find(curves, de_type(de)) != curves.end();
}

dir_entry dir_reader::parse_de(int de) {
    dir_entry entry;
    entry.number = de;

    const std::string_view first = source_.section_record(section::directory, de);
    entry.type = entity_type{field_value(field(first, 1))};
    entry.parameter_pointer = field_value(field(first, 2));
    entry.level = field_value(field(first, 5));
    entry.matrix = field_value(field(first, 7));
    std::ranges::copy(field(first, 9), entry.status.begin());

    const std::string_view second = source_.section_record(section::directory, de + 1);
    // The second record repeats the type, so a difference shows that the pair is out of step.
    if (field_value(field(second, 1)) != entry.type) {
        source_.fatal_parse_error("Directory alignment error\n");
    }
    entry.color = field_value(field(second, 3));
    entry.form = field_value(field(second, 5));
    std::ranges::copy(field(second, 8), entry.label.begin());
    return entry;
}

}  // namespace quintor::iges
