// Views.

#include <algorithm>

#include "iges/entities/handlers.h"
#include "iges/entities/support.h"
#include "platform/text.h"

namespace quintor::iges {
namespace {

constexpr int perspective_form = 1;  // has other parameters, and no counterpart in a design file
constexpr int clipping_planes = 6;
constexpr int view_number_offset = 10;  // keeps clear of the standard views
constexpr int highest_view_number = 9999;

// A design file has no use for them, and they must not turn up as geometry.
void discard_clipping_planes(translation& t) {
    // The pointers are the next six parameters after the scale, so the reader must stand just past
    // it. An invalid pointer is passed over, and a plane named twice counts once, because the
    // first pass marks it processed.
    for (int n = 0; n < clipping_planes; ++n) {
        const int de = t.params.read_int_param();
        if (!t.directory.de_is_valid(de) || de_is_processed(t, de)) continue;
        t.counts.count_entity(IGES_PLANE, 0, false);
        de_set_processed(t, de);
    }
}

view_record make_view(const de_matrix& m, double scale) {
    view_record view;
    frame_set_axes(view, m.rows);
    // The part of the translation that lies along the third axis: (2, 3, 5) with the axis (0, 0,
    // 1) gives 5.
    view.depth = vec_dot(m.translation, m.rows[2]);
    view.origin = m.translation;
    for (std::size_t row = 0; row < 3; ++row) {
        const vec3f single = vec3_to_vec3f(view.matrix[row]);
        view.display_matrix[row] = {single.x, single.y, single.z, 0};
    }
    view.display_matrix[3][3] = 1;
    view.scale = static_cast<float>(mat_det3(m) * scale);
    return view;
}

}  // namespace

bool translate_view(translation& t, const entity& e, result_list& list) {
    if (e.de.form == perspective_form) return false;
    const auto m = compose_de_matrix(t, e);
    if (!m || !t.params.begin(e.de)) return false;
    const int number = t.params.read_int_param();
    const double scale = t.params.read_real_param();
    // Comes before the checks below, so the planes are marked as processed even when this view is
    // then refused.
    discard_clipping_planes(t);
    if (mat_det3(*m) < zero_tol) {
        t.con.print("View has left handed matrix.\n");
        return false;
    }
    if (number < -view_number_offset) return false;

    // A scale that is zero or negative is taken as 1.
    view_record view = make_view(*m, scale < zero_tol ? 1 : scale);
    view.name = format_text("Iges View %d '%.*s'", number, static_cast<int>(e.de.label.size()),
                            e.de.label.data());
    // 3 becomes 13, and -10 becomes 0; anything lower was refused above, as it would wrap around
    // in 16 bits. 9989 and all above it share 9999, but the name keeps the number as read.
    view.number = static_cast<std::uint16_t>(
        std::min(number, highest_view_number - view_number_offset) + view_number_offset);

    const auto address = list.store->append(make_item(view));
    if (address) result_list_add(list, *list.store, *address);
    return address.has_value();
}

}  // namespace quintor::iges
