// Inputs for the eight importers, whose pages describe the formats.

#include "bench/inputs.h"

namespace quintor::bench {
namespace {

constexpr int layers = 100;

// Points in short steps across the sheet.
class walker {
public:
    // The radius swings between 100 and 500, with a period unlike that of the angle, so the path
    // does not simply retrace one circle.
    vec3 next() {
        angle_ += random_.real(0.01, 0.05);
        const double radius = 300 + 200 * std::sin(0.37 * angle_);
        return on_sheet(radius * std::cos(angle_), radius * std::sin(angle_));
    }

    // The format takes x, y and z.
    void print(output_file& out, const char* format, int points = 1) {
        // Each call goes on where the last one stopped, so all entities of a file lie along one
        // path.
        for (int i = 0; i < points; ++i) {
            const vec3 p = next();
            out.print(format, p.x, p.y, p.z);
        }
    }

private:
    dice random_;
    double angle_ = 0;
};

// The spline through all crossings of one row or column, as straight segments.
void write_mesh_spline(output_file& out, const vec3& start, const vec3& step, int segments) {
    out.print("ARRAY a[%d][12] = {\n", segments);
    for (int i = 0; i < segments; ++i) {
        // Multiplied out from the start rather than summed up, so rounding errors do not pile up
        // along the row.
        const vec3 at = start + i * step;
        const vec3 p = on_sheet(at.x, at.y);
        const vec3 d = on_sheet(at.x + step.x, at.y + step.y) - p;
        // Each coordinate gets four coefficients, highest power first. The cubic and the square
        // ones are 0, which leaves d * t + p: p at t = 0 and the next crossing at t = 1.
        out.print("  0, 0, %f, %f, 0, 0, %f, %f, 0, 0, %f, %f%s\n", d.x, p.x, d.y, p.y, d.z, p.z,
                  i + 1 < segments ? "," : "");
    }
    out.print("}\nSPLINE P3, a, %d\n", segments);
}

}  // namespace

// Surfaces of 2 x 2 bicubic patches, and curves of two segments of order 6.
void write_vda(output_file& out, int count) {
    // Even items are surfaces and odd ones are curves. A surface has four patches of 16
    // coefficient triples, a curve two segments of six.
    walker walk;
    out.write("PART = HEADER / 1\nBenchmark\n");
    for (int i = 0; i < count; ++i) {
        const bool surface = i % 2 == 0;
        out.print(
            surface ? "S%d = SURF / 2, 2, 0., 1., 2., 0., 1., 2." : "C%d = CURVE / 2, 0., 1., 2.",
            i);
        for (int piece = 0; piece < (surface ? 4 : 2); ++piece) {
            // The comma leads each piece and each triple instead of ending it, so none is left
            // over after the last.
            out.write(surface ? ",\n4, 4" : ",\n6");
            walk.print(out, ",\n%.10E, %.10E, %.10E", surface ? 16 : 6);
        }
        out.write("\n");
    }
    out.write("PART = END\n");
}

void write_spac(output_file& out, int count) {
    constexpr const char* point = "  (%.6f, %.6f, %.6f)\n";
    walker walk;
    for (int i = 0; i < count; ++i) {
        const bool surface = i % 2 == 0;
        out.print("E%d : %s, LAYER = %d\n", i, surface ? "S,POLES / N = 4, 4" : "C,POLES / N = 4",
                  i % layers);
        // A surface has four rows of four poles with a single star between them, and a curve has
        // one such row. Two stars end either.
        for (int row = 0; row < (surface ? 4 : 1); ++row) {
            if (row > 0) out.write("*\n");
            walk.print(out, point, 4);
        }
        out.write("**\n");
    }
    out.write("FIN\n");
}

// Splines through five cards of four points.
void write_fst(output_file& out, int count) {
    constexpr int cards = 5;
    walker walk;
    out.print("%-32s%-48s\n%-38s%-30d\n", "*", "Benchmark", "* QUINTOR", 1);
    for (int i = 0; i < count; ++i) {
        out.print("%3d%45d\n", 5, 0);
        for (int card = 1; card <= cards; ++card) {
            // A point takes 28 columns, three numbers of nine and a blank, so four of them fill
            // 112 and the number after them ends in column 120.
            walk.print(out, "%9.4f%9.4f%9.4f ", 4);
            // The closing number is 0 on the first four cards and 4 on the last.
            out.print("%8d\n", card < cards ? 0 : 4);
        }
    }
    out.write("$$\n");
}

// Polylines of ten cards of three points.
void write_des(output_file& out, int count) {
    constexpr int cards = 10;
    walker walk;
    out.print("DES\n%26s\nBenchmark\n", "QUINTOR");
    for (int i = 0; i < count; ++i) {
        // The header announces the points of all cards together, here 30, so it has to change
        // along with the three points printed on a card.
        out.print("L%28d%4d\n", 3 * cards, 0);
        for (int card = 0; card < cards; ++card) {
            walk.print(out, "%8.3f%8.3f%8.3f", 3);
            out.write("\n");
        }
    }
    out.write("*END\n");
}

// Lines, and sets of one polyline.
void write_csf(output_file& out, int count) {
    constexpr const char* point = "  %15.6f%15.6f%15.6f\n";
    constexpr int set_points = 10;
    walker walk;
    out.write("QUINTOR\nBenchmark\n\n");
    for (int i = 0; i < count; ++i) {
        // Even items are sets, which name their vertex count ahead of ten points. Odd ones are
        // lines, with two points and no count.
        const bool set = i % 2 == 0;
        out.print("*%c\n%4d%2d\nE%d\n", set ? 'S' : 'L', i % 8, i % layers, i);
        if (set) out.print(" V\n%3d\n", set_points);
        walk.print(out, point, set ? set_points : 2);
    }
    out.write("*END\n");
}

// Surfaces of 3 x 3 patches.
void write_ncal(output_file& out, int count) {
    walker walk;
    for (int i = 0; i < count; ++i) {
        out.print("SURFACE%d\n3 3\n", i);
        // Every patch brings 16 points of its own, 144 in all, and neighbours share none.
        walk.print(out, "%14.6f%14.6f%14.6f\n", 3 * 3 * 16);
    }
}

// Groups of 3 x 3 bicubic patches.
void write_cadl_patches(output_file& out, int count) {
    walker walk;
    for (int i = 0; i < count; ++i) {
        out.print("SUPCA: %d\nPATCH 5,%d,0,0,0,0,0\n1 3 3\n4\n4\n3\n", i + 1, i % layers);
        // Here neighbouring patches share their edges, so three cubic patches in a row need 3 * 3
        // + 1 = 10 points each way.
        walk.print(out, "%.6f %.6f %.6f\n", 10 * 10);
    }
}

void write_cadl_mesh(output_file& out, int count) {
    constexpr vec3 along = {0.1, 0, 0};
    constexpr vec3 across = {0, 0.1, 0};
    // The mesh is square, so only a square number is met exactly: 90,000 crossings give a side of
    // 300, while 180,000 give 424 and thus 179,776.
    const int side = static_cast<int>(std::lround(std::sqrt(count)));
    // Rows first, then columns. Each spline has one segment fewer than it has crossings.
    for (int i = 0; i < side; ++i) write_mesh_spline(out, i * across, along, side - 1);
    for (int i = 0; i < side; ++i) write_mesh_spline(out, i * along, across, side - 1);
}

}  // namespace quintor::bench
