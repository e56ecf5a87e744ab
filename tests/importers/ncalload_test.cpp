/*
 * Feeds ncalload surfaces whose exact shape is known and compares the result with that shape.
 * surface_text samples shape and its derivatives at the patch corners. Leaving out its last lines
 * gives the broken surfaces of the second test.
 */
#include "importers/import_support.h"

namespace quintor::test {
namespace {

// Cubic in u and quadratic in v, so bicubic Hermite patches reproduce it exactly and do not just
// approximate it.
vec3 shape(double u, double v) { return {4 * u, 3 * v, u * u * u * v * v}; }

// The shape in nu by nv patches, less the last `missing` lines.
std::string surface_text(int nu, int nv, std::size_t missing = 0) {
    std::vector<vec3> vectors;
    for (int patch = 0; patch < nu * nv; ++patch) {
        // The bits of k choose the vector: 1 the far end in u, 2 the derivative in u, 4 the far
        // end in v, 8 the derivative in v. So k = 6 is the u derivative at the near end in u and
        // the far end in v.
        for (int k = 0; k < 16; ++k) {
            const double u = double(patch % nu + (k & 1)) / nu;
            const double v = double(patch / nu + (k >> 2 & 1)) / nv;
            // Derivatives are taken along the patch's own 0 to 1, hence the divisions: with two
            // patches in u, the 4 becomes 2.
            const vec3 kinds[2][2] = {
                {shape(u, v), vec3{4, 0, 3 * u * u * v * v} / nu},
                {vec3{0, 3, 2 * u * u * u * v} / nv, vec3{0, 0, 6 * u * u * v} / (nu * nv)}};
            vectors.push_back(kinds[k >> 3][k >> 1 & 1]);
        }
    }
    vectors.resize(vectors.size() - missing);
    std::string text = format_text("SURF\n%d %d\n", nu, nv);
    for (const vec3& v : vectors) text += format_text("%.17E %.17e %.17g\n", v.x, v.y, v.z);
    return text;
}

TEST(Ncalload, SurfaceFollowsItsHermiteData) {
    const imported run = run_import({"ncalload"}, "# note\n1 2 3\n4 5 6\n" + surface_text(2, 3));
    const auto surface = run.only<nsurf_body>();
    // Four knots at either end and three at the inner join, so each patch keeps its own cubic.
    EXPECT_THAT(surface.uknots, ElementsAre(0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1));
    for (const double u : {0.1, 0.8}) {
        for (const double v : {0.2, 0.5, 0.9}) {
            EXPECT_THAT(point_at(surface, u, v), near(shape(u, v)));
        }
    }
    EXPECT_EQ(run.only<db_layer>().name.str(), "NCAL layer 0");
    EXPECT_THAT(run.out, StartsWith(" note\n"));
    EXPECT_THAT(run.out,
                EndsWith("      1               1              0   \n\n No. Unknown items: 1\n"));
}

TEST(Ncalload, DiscardsABadSurfaceAndNothingElse) {
    const std::string good = surface_text(1, 1);
    const std::string expected = run_import({"ncalload"}, good).bytes;
    // Bad surfaces by turns: a short vector, a word for a number, the next heading in place of the
    // last vector, an end of text, no patches, and a patch count beyond 32 bits. The status is not
    // checked, because the text that ends early fails the run.
    for (const std::string& text :
         {surface_text(2, 2, 2) + "1 2\n1 2 3\n" + good,
          surface_text(1, 1, 2) + "1 x 3\n1 2 3\n" + good, surface_text(1, 1, 1) + good,
          good + surface_text(1, 1, 1), "S\n0 1\n" + good, "S\n2000000000 2000000000\n" + good}) {
        const imported run = run_import({"ncalload"}, text);
        EXPECT_THAT(run.out, HasSubstr("      2               1              1   \n")) << text;
        EXPECT_EQ(run.bytes, expected);
    }
}

}  // namespace
}  // namespace quintor::test
