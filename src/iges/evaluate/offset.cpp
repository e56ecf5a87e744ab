#include "iges/evaluate/offset.h"

#include "iges/evaluate/hermite.h"

namespace quintor::iges {
namespace {

// More would not fit a design file of 16 MB.
constexpr std::size_t max_nodes = (std::size_t{16} << 20) / packed_size<db_surf_node>;

// A patch is sampled at 0, 1/3, 2/3 and 1 of its parameters, as many as a cubic has coefficients.
constexpr std::size_t samples_per_side = 4;
constexpr std::size_t last_sample = samples_per_side - 1;

// By v and then by u.
using patch_samples = std::array<std::array<vec3, samples_per_side>, samples_per_side>;

// The corners of a patch, by v and then by u.
using patch_nodes = std::array<std::array<db_surf_node, 2>, 2>;

std::optional<patch_samples> sample_patch(const surface_handle& base, const uv_range& patch,
                                          double distance) {
    patch_samples samples;
    for (std::size_t j = 0; j < samples_per_side; ++j) {
        for (std::size_t i = 0; i < samples_per_side; ++i) {
            const vec2 uv = patch.at(static_cast<double>(i) / last_sample,
                                     static_cast<double>(j) / last_sample);
            const auto normal = base.normal(uv);
            if (!normal) return std::nullopt;
            samples[j][i] = base.point(uv) + distance * *normal;
        }
    }
    return samples;
}

// The bicubic through the samples.
patch_nodes patch_from_samples(const patch_samples& samples) {
    // The derivative of a cubic at either end, from its four values.
    constexpr std::array<std::array<double, samples_per_side>, 2> slope = {
        {{-5.5, 9, -4.5, 1}, {-1, 4.5, -9, 5.5}}};
    patch_nodes nodes;
    for (std::size_t row = 0; row < 2; ++row) {
        for (std::size_t column = 0; column < 2; ++column) {
            db_surf_node node{
                .p = samples[last_sample * row][last_sample * column], .hu = 1, .hv = 1};
            for (std::size_t k = 0; k < samples_per_side; ++k) {
                node.u += slope[column][k] * samples[last_sample * row][k];
                node.v += slope[row][k] * samples[k][last_sample * column];
                for (std::size_t l = 0; l < samples_per_side; ++l) {
                    node.uv += slope[column][k] * slope[row][l] * samples[l][k];
                }
            }
            nodes[row][column] = node;
        }
    }
    return nodes;
}

// Gives the tangent at the start of a patch's edge the length that the node has already. The span
// length takes up the ratio, so the edge keeps its shape.
void match_spacing(const db_surf_node& stored, db_surf_node& start, db_surf_node& end,
                   vec3 db_surf_node::*tangent, double db_surf_node::*span) {
    const double wanted = vec_length(stored.*tangent);
    const double length = vec_length(start.*tangent);
    if (wanted < zero_tol || length < zero_tol) return;
    for (db_surf_node* node : {&start, &end}) {
        node->*tangent *= wanted / length;
        node->uv *= wanted / length;
        node->*span = length / wanted;
    }
}

db_surf_node average_node(const db_surf_node& stored, db_surf_node node) {
    node.u = 0.5 * (stored.u + node.u);
    node.v = 0.5 * (stored.v + node.v);
    node.uv = 0.5 * (stored.uv + node.uv);
    return node;
}

// The patches to the left and below have been stored.
void store_patch(surface_body& surface, std::size_t column, std::size_t row, patch_nodes patch) {
    const auto stored = [&](std::size_t i, std::size_t j) -> db_surf_node& {
        return surface.nodes[(row + j) * surface.head.ncols + column + i];
    };
    for (std::size_t k = 0; k < 2; ++k) {
        if (column > 0) {
            match_spacing(stored(0, k), patch[k][0], patch[k][1], &db_surf_node::u,
                          &db_surf_node::hu);
        }
        if (row > 0) {
            match_spacing(stored(k, 0), patch[0][k], patch[1][k], &db_surf_node::v,
                          &db_surf_node::hv);
        }
    }
    for (std::size_t j = 0; j < 2; ++j) {
        for (std::size_t i = 0; i < 2; ++i) {
            const bool shared = (i == 0 && column > 0) || (j == 0 && row > 0);
            stored(i, j) = shared ? average_node(stored(i, j), patch[j][i]) : patch[j][i];
        }
    }
}

}  // namespace

std::optional<normal_side> offset_side(const surface_handle& base, const vec3& indicator) {
    const auto normal = base.normal(base.range().centre());
    if (!normal) return std::nullopt;
    return vec_dot(*normal, indicator) < 0 ? normal_side::against : normal_side::along;
}

std::vector<double> offset_grid(const surface_handle& base, std::size_t direction) {
    const std::size_t degree = base.degree(direction);
    const std::size_t per_span =
        (degree <= hermite_degree ? 1 : degree) + (base.rational() ? 2 : 0);
    return base.spans(direction).subdivided(per_span);
}

std::optional<surface_body> make_offset_surface(const surface_handle& base, normal_side side,
                                                double distance, display_counts display) {
    const std::vector<double> us = offset_grid(base, along_u);
    const std::vector<double> vs = offset_grid(base, along_v);
    if (std::max(us.size(), vs.size()) > db_max_count || us.size() * vs.size() > max_nodes) {
        return std::nullopt;
    }
    surface_body surface =
        make_surface(vs.size(), us.size(), std::vector<db_surf_node>(us.size() * vs.size()));
    surface.head.set_display(surface_display(display));

    // The new surface's normal points away from the base.
    const bool against = (side == normal_side::against) != (distance < 0);
    surface.head.normdir = against ? base.normdir() ^ DB_NORMAL_REVERSED : base.normdir();
    const double along_normal = against ? -std::abs(distance) : std::abs(distance);

    for (std::size_t row = 0; row + 1 < vs.size(); ++row) {
        for (std::size_t column = 0; column + 1 < us.size(); ++column) {
            const uv_range patch{{us[column], us[column + 1]}, {vs[row], vs[row + 1]}};
            const auto samples = sample_patch(base, patch, along_normal);
            if (!samples) return std::nullopt;
            store_patch(surface, column, row, patch_from_samples(*samples));
        }
    }
    return surface;
}

}  // namespace quintor::iges
