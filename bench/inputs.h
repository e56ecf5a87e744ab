// The benchmark's inputs. Each writer makes `count` things, and the same bytes in every run.
#pragma once

#include <cmath>
#include <random>

#include "dsn/format/items.h"
#include "platform/streams.h"

namespace quintor::bench {

// The standard fixes the engine's numbers, but not those of its distributions.
class dice {
public:
    double real(double low, double high) {
        return low + (high - low) * std::ldexp(static_cast<double>(engine_()), -32);
    }
    vec3 point(double reach) {
        return {real(-reach, reach), real(-reach, reach), real(-reach, reach)};
    }
    vec3 direction() { return vec_normalize(point(1), 0); }

private:
    std::mt19937 engine_;
};

// A point of a rolling sheet, on which surfaces and toolpaths lie.
inline vec3 on_sheet(double x, double y) {
    return {x, y, 0.4 * std::sin(0.9 * x) * std::cos(0.7 * y)};
}

// A rational bicubic surface of size x size control points, somewhere on the sheet.
nsurf_body bicubic_surface(std::size_t size, dice& random);

// Design files of `count` items, on all layers.
void write_mixed_design(output_file& out, int count);
void write_wireframe_design(output_file& out, int count);
void write_tilted_arcs_design(output_file& out, int count);

// IGES files of `count` trimmed faces: a block on planes and surfaces of revolution, 27 faces a
// copy, and a pipe tee on NURB surfaces, 6 faces a copy.
void write_analytic_faces(output_file& out, int count);
void write_nurb_faces(output_file& out, int count);

// APT text and G-code of `count` moves.
void write_finishing_apt(output_file& out, int count);
void write_finishing_nc(output_file& out, int count);
void write_many_tools_apt(output_file& out, int count);
void write_tilted_arcs_apt(output_file& out, int count);

// The importers' formats, with `count` curves and surfaces; the mesh has `count` crossings.
void write_vda(output_file& out, int count);
void write_spac(output_file& out, int count);
void write_fst(output_file& out, int count);
void write_des(output_file& out, int count);
void write_csf(output_file& out, int count);
void write_ncal(output_file& out, int count);
void write_cadl_patches(output_file& out, int count);
void write_cadl_mesh(output_file& out, int count);

}  // namespace quintor::bench
