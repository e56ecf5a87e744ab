#include "iges/entities/parts.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace quintor::iges {
namespace {

constexpr int any_form = -1;

// Where an entity's parameters name its parts, one letter a parameter:
//   p  the DE of a part, or 0
//   u  the DE of a part in the parameters of a surface, or 0
//   q  the DE of a part when negative, else a code (the nodes of a Boolean tree)
//   v  a number, s  a string
//   #  a count, which the next [...] repeats
// Reading stops behind the last letter, before the pointers that any entity may have at its end.
struct part_layout {
    int type;
    int form;
    std::string_view fields;
};

constexpr auto part_layouts = std::to_array<part_layout>({
    {102, any_form, "#[p]"},          // composite curve: its members
    {108, any_form, "vvvvp"},         // plane: its bounding curve
    {118, any_form, "pp"},            // ruled surface: its two rails
    {120, any_form, "pp"},            // surface of revolution: axis, generatrix
    {122, any_form, "p"},             // tabulated cylinder: directrix
    {125, any_form, "vvvvvp"},        // flash: the curve of its shape
    {130, any_form, "pvp"},           // offset curve: base curve, distance function
    {140, any_form, "vvvvp"},         // offset surface: base surface
    {141, any_form, "vvp#[pv#[u]]"},  // boundary: surface; curves in space and in u, v
    {142, any_form, "vpup"},          // curve on a surface: surface, in u, v, in space
    {143, any_form, "vp#[p]"},        // bounded surface: surface, boundaries
    {144, any_form, "pv#p[p]"},       // trimmed surface: surface, outer boundary, holes
    {162, any_form, "p"},             // solid of revolution: its curve
    {164, any_form, "p"},             // solid of linear extrusion: its curve
    {180, any_form, "#[q]"},          // Boolean tree: its operands
    {182, any_form, "p"},             // selected component: its Boolean tree
    {184, any_form, "#[p][p]"},       // solid assembly: its solids and their matrices
    {186, any_form, "pv#[pv]"},       // solid B-rep: outer shell, voids
    {190, 0, "pp"},                   // plane surface: point, normal
    {190, 1, "ppp"},                  //   and reference direction
    {192, 0, "ppv"},                  // cylindrical surface: point, axis
    {192, 1, "ppvp"},                 //   and reference direction
    {194, 0, "ppvv"},                 // conical surface: point, axis
    {194, 1, "ppvvp"},                //   and reference direction
    {196, 0, "pv"},                   // spherical surface: centre
    {196, 1, "pvpp"},                 //   axis and reference direction
    {198, 0, "ppvv"},                 // toroidal surface: centre, axis
    {198, 1, "ppvvp"},                //   and reference direction
    {228, any_form, "p#[p]#[p]"},     // general symbol: note, geometry, leaders
    {230, any_form, "pvvvvvv#[p]"},   // sectioned area: outline, islands
    {308, any_form, "vs#[p]"},        // subfigure definition: its members
    {320, any_form, "vs#[p]"},        // network subfigure definition: its members
    {404, 0, "#[vvv]#[p]"},           // drawing: its annotations; views are the model's
    {404, 1, "#[vvvv]#[p]"},          //   with the views turned
    {408, any_form, "p"},             // subfigure instance: its definition
    {410, 0, "vvpppppp"},             // view: its clipping planes
    {412, any_form, "p"},             // rectangular array: what it repeats
    {414, any_form, "p"},             // circular array: what it repeats
    {420, any_form, "p"},             // network subfigure instance: its definition
    {430, any_form, "p"},             // solid instance: its solid
    {504, any_form, "#[ppvpv]"},      // edges: curve, first and last vertex lists
    {508, any_form, "#[vpvv#[vu]]"},  // loop: edges, their curves in u, v
    {510, any_form, "p#v[p]"},        // face: surface, loops
    {514, any_form, "#[pv]"},         // shell: faces
});

const part_layout* find_layout(const dir_entry& de) {
    const auto* const row = std::ranges::find_if(part_layouts, [&](const part_layout& layout) {
        return layout.type == de.type && (layout.form == any_form || layout.form == de.form);
    });
    return row == part_layouts.end() ? nullptr : row;
}

// The ']' that closes the '[' at `open`.
std::size_t closing(std::string_view fields, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < fields.size(); ++i) {
        depth += fields[i] == '[' ? 1 : fields[i] == ']' ? -1 : 0;
        if (depth == 0) return i;
    }
    return fields.size();
}

template <class Found>
void read_layout(param_reader& params, std::string_view fields, const Found& found) {
    int count = 0;
    for (std::size_t i = 0; i < fields.size() && !params.at_record_end(); ++i) {
        switch (fields[i]) {
            case 'p': found(params.read_int_param(), false); break;
            case 'u': found(params.read_int_param(), true); break;
            case 'q': {
                const int node = params.read_int_param();
                found(node < 0 && node != std::numeric_limits<int>::min() ? -node : 0, false);
                break;
            }
            case 'v': params.read_real_param(); break;
            case 's': params.read_string_param(); break;
            case '#': count = params.read_int_param(); break;
            case '[': {
                const std::size_t end = closing(fields, i);
                const std::string_view body = fields.substr(i + 1, end - i - 1);
                for (int n = 0; n < count && !params.at_record_end(); ++n) {
                    read_layout(params, body, found);
                }
                i = end;
                break;
            }
            default: break;
        }
    }
}

}  // namespace

bool part_index::is_part(dir_reader& directory, param_reader& params, int de, owners of) {
    if (!found_) find_parts(directory, params);
    if (!directory.de_is_valid(de)) return false;
    return (of == owners::any ? parts_ : owned_).bit_test(de / 2);
}

bool part_index::is_held(dir_reader& directory, param_reader& params, int de) {
    if (!found_) find_parts(directory, params);
    return directory.de_is_valid(de) && held_.bit_test(de / 2);
}

// An entity that the user leaves out, in the model's space and with nothing that places its parts.
bool part_index::releases_parts(const dir_entry& owner) const {
    return is_skipped(skipped_, owner.type) && owner.type != IGES_SUBFIGURE_DEFINITION &&
           owner.matrix == 0;
}

void part_index::find_parts(dir_reader& directory, param_reader& params) {
    found_ = true;
    // A number too large is only a part that is not found; the entity being translated keeps its
    // own account of overflows.
    const bool overflowed = params.exchange_overflowed(false);
    std::vector<std::pair<int, int>> released;  // (entity, part), for the entities that release
    for (std::size_t index = 0; index < directory.entity_count(); ++index) {
        const dir_entry de = directory.read_de(static_cast<int>(2 * index + 1));
        const part_layout* const layout = find_layout(de);
        if (layout == nullptr || !params.begin_lenient(de)) continue;
        const bool definition = de.type == IGES_SUBFIGURE_DEFINITION;
        const bool releases = releases_parts(de);
        read_layout(params, layout->fields, [&](int part, bool in_uv) {
            if (part == de.number || !directory.de_is_valid(part)) return;
            parts_.bit_set(part / 2);
            if (!definition) owned_.bit_set(part / 2);
            if (releases && !in_uv) {
                released.emplace_back(de.number, part);
            } else {
                held_.bit_set(part / 2);
            }
        });
    }
    params.exchange_overflowed(overflowed);
    hold_parts_of_held(released);
}

// A released part is held all the same when its entity is: a curve of a composite in a surface's
// parameters, the curves of a face that is a part of a solid.
void part_index::hold_parts_of_held(std::vector<std::pair<int, int>>& released) {
    std::ranges::sort(released);
    std::vector<int> to_visit;
    for (const auto& [owner, part] : released) {
        if (held_.bit_test(owner / 2)) to_visit.push_back(owner);
    }
    while (!to_visit.empty()) {
        const int owner = to_visit.back();
        to_visit.pop_back();
        const auto first = std::ranges::lower_bound(released, std::pair{owner, 0});
        for (auto edge = first; edge != released.end() && edge->first == owner; ++edge) {
            if (held_.bit_test(edge->second / 2)) continue;
            held_.bit_set(edge->second / 2);
            to_visit.push_back(edge->second);
        }
    }
}

}  // namespace quintor::iges
