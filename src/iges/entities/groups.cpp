// The entities that only collect others: groups, composite curves and subfigures.

#include <algorithm>
#include <array>
#include <cmath>

#include "iges/entities/handlers.h"
#include "iges/entities/process_de.h"
#include "iges/entities/support.h"

namespace quintor::iges {
namespace {

// The forms of an associativity that are groups: ordered or not, with back pointers or without.
constexpr std::array group_forms = {1, 7, 14, 15};

// A count and that many DEs. `what` names the entity in the message for an impossible count.
std::optional<std::vector<int>> read_members(translation& t, const char* what) {
    const int count = t.params.read_int_param();
    if (!t.params.can_hold(count)) {
        t.con.print("Out of memory, unable to allocate %s.\n", what);
        return std::nullopt;
    }
    std::vector<int> members;
    for (int i = 0; i < count && !t.params.at_record_end(); ++i) {
        members.push_back(t.params.read_int_param());
    }
    if (t.params.overflowed()) return std::nullopt;
    return members;
}

// A member that fails is discarded on its own.
void translate_member(translation& t, const entity& owner, int member, const de_matrix& m,
                      const entity_attr& attr, result_list& list) {
    result_list items(*list.store);
    process_de(t, member, m, attr, items, owner.obj_flags & (OBJ_MATRIX_ONLY | OBJ_BOUNDARY),
               PD_MEMBER);
    result_list_append(list, items);
}

// A group or a subfigure definition places each entity once: a member that is there already,
// through another member or another group, is not translated again. Nor does either translate a
// dependent member that is a part of another entity, such as the surface of a face that it also
// lists: that entity places it, in its own space, or discards it. A group leaves the members of
// subfigure definitions, and the definitions themselves, to the instances.
bool is_left_to_others(translation& t, int member, owners of) {
    if (!t.directory.de_is_valid(member)) return false;
    if (de_is_placed(t, member)) return true;
    const dir_entry de = t.directory.read_de(member);
    if (of == owners::any && de.type == IGES_SUBFIGURE_DEFINITION) return true;
    return de.is_subordinate() && t.parts.is_part(t.directory, t.params, member, of);
}

// The members of a subfigure instance's definition are placed anew, in the instance's space.
class placement {
public:
    explicit placement(translation& t) : t_(t) { t_.placements.emplace_back(); }
    ~placement() { t_.placements.pop_back(); }
    placement(const placement&) = delete;
    placement& operator=(const placement&) = delete;

private:
    translation& t_;
};

}  // namespace

bool translate_group(translation& t, const entity& e, result_list& list) {
    if (std::ranges::find(group_forms, e.de.form) == group_forms.end()) return false;
    if (!t.params.begin(e.de)) return false;
    const auto members = read_members(t, "groups");
    if (!members) return false;

    long done = 0;
    for (const int member : *members) {
        t.progress.progress_line("GROUP", ++done, std::ssize(*members));
        t.progress.poll_interrupt();
        if (!is_left_to_others(t, member, owners::any)) {
            translate_member(t, e, member, e.parent, e.attr, list);
        }
    }
    t.progress.clear_line();
    return true;
}

bool translate_composite_curve(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || !t.params.begin(e.de)) return false;
    const auto members = read_members(t, "ccurve");
    if (!members) return false;

    for (const int member : *members) {
        translate_member(t, e, member, *m, inherit_attributes(e), list);
    }
    return true;
}

bool translate_subfigure_definition(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || !t.params.begin(e.de)) return false;
    t.params.read_int_param();     // how deep its own subfigures nest
    t.params.read_string_param();  // its name
    const auto members = read_members(t, "subfigures");
    if (!members) return false;

    for (const int member : *members) {
        t.progress.poll_interrupt();
        if (!is_left_to_others(t, member, owners::besides_definitions)) {
            translate_member(t, e, member, *m, inherit_attributes(e), list);
        }
    }
    return true;
}

bool translate_subfigure_instance(translation& t, const entity& e, result_list& list) {
    if (!t.params.begin(e.de)) return false;
    const int definition = t.params.read_int_param();
    const vec3 position = t.params.read_point();
    double scale = t.params.read_real_param();
    if (std::abs(scale) < zero_tol) scale = 1;
    if (t.params.overflowed()) return false;

    // The scale, the instance's own matrix, the position, and last all that is above the instance.
    const auto placed =
        compose_de_matrix(t, mat_mul(mat_translation(position), e.parent), e.de.matrix);
    if (!placed) return false;
    const placement own_space(t);
    translate_member(t, e, definition, mat_mul(mat_scaling(scale), *placed), inherit_attributes(e),
                     list);
    return true;
}

}  // namespace quintor::iges
