#include "iges/entities/support.h"

#include <array>
#include <cmath>

#include "platform/fatal.h"
#include "platform/text.h"

namespace quintor::iges {
namespace {

constexpr double determinant_tol = 10000 * zero_tol;

constexpr std::array<std::uint8_t, 16> iges_to_dsn_color = {15, 8, 12, 10, 9,  14, 13, 11,
                                                            15, 9, 10, 11, 12, 13, 14, 15};

// PrintLinks above this also reports the items of the scratch store.
constexpr int links_of_design_only = 2;

std::optional<de_matrix> read_matrix_entity(translation& t, const dir_entry& de) {
    if (!t.params.begin(de, IGES_MATRIX)) return std::nullopt;
    de_matrix m;
    for (std::size_t i = 0; i < 3; ++i) {
        mat3_set_column(t.params.read_point(), m.rows, i);
        m.translation[i] = t.params.read_real_param();
    }
    if (t.params.overflowed()) return std::nullopt;
    if (!(std::abs(1 - std::abs(mat_det3(m))) <= determinant_tol)) {
        t.con.print("Invalid matrix, determinant not 1.0 or -1.0\n");
        return std::nullopt;
    }
    return m;
}

}  // namespace

std::optional<de_matrix> compose_de_matrix(translation& t, const de_matrix& parent, int matrix) {
    if (matrix == 0) return parent;
    if (matrix_chain_is_endless(t, matrix)) return std::nullopt;

    de_matrix own;
    while (matrix != 0) {
        if (!t.directory.de_is_valid(matrix)) return std::nullopt;
        const dir_entry de = t.directory.read_de(matrix);
        const auto link = read_matrix_entity(t, de);
        if (!link) return std::nullopt;
        own = mat_mul(own, *link);
        matrix = de.matrix;
    }
    return mat_mul(own, parent);
}

bool matrix_chain_is_endless(translation& t, int matrix) {
    for (std::size_t length = 0; t.directory.de_is_valid(matrix); ++length) {
        if (length == deepest_nesting) return true;
        matrix = t.directory.read_de(matrix).matrix;
    }
    return false;
}

entity_attr inherit_attributes(const entity_attr& parent, const dir_entry& de) {
    if (de.defers_attributes()) return parent;
    return {parent.color.value_or(de.color), parent.layer.value_or(de.level)};
}

db_gen_header write_entity_header(translation& t, const dir_entry& de, const entity_attr& attr) {
    db_gen_header header;
    header.layer = static_cast<std::uint8_t>(attr.layer.value_or(de.level));
    const auto color_number = static_cast<std::uint8_t>(attr.color.value_or(de.color));
    header.color = iges_to_dsn_color[color_number % iges_to_dsn_color.size()];

    if (!t.design.has_layer(header.layer)) {
        const db_layer layer{format_text("Iges Layer %d", header.layer)};
        const bool written = t.design.append(header, layer).has_value();
        QUINTOR_ASSERT(written);
    }
    return header;
}

bool write_item(translation& t, const entity& e, result_list& list, db_body body) {
    const db_gen_header header = write_entity_header(t, e.de, e.attr);
    const auto address = list.store->append(header, std::move(body));
    if (address) result_list_add(list, *list.store, *address);
    return address.has_value();
}

void log_de_created(translation& t, const dir_entry& de, const result_entry& item,
                    std::optional<db_type> reported) {
    const bool in_design = item.store == &t.design;
    const int print_links = t.settings.print_links;
    if (in_design ? print_links == 0 : print_links <= links_of_design_only) return;
    t.debug.dbg_print(1, "DE %d (type %d) created as %s at %u in %s\n", de.number, de.type,
                      db_type_name(reported.value_or(item.store->header_at(item.address).type)),
                      item.address, in_design ? "DSN" : "SCRATCH");
}

void count_and_mark(translation& t, const dir_entry& de, bool translated) {
    if (!de_is_processed(t, de.number)) t.counts.count_entity(de.type, de.form, translated);
    de_set_processed(t, de.number);
}

}  // namespace quintor::iges
