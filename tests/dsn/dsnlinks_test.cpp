/*
 * Checks the links among surfaces, boundaries and their Composite in a small design of six items.
 * linked_file builds it with links that are positions computed from the item sizes, and each test
 * works on a file of its own. The last test changes its file step by step, so its order matters.
 */
#include "dsn/format/dsnlinks.h"

#include "dsn/sample_items.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

// Two surfaces in one Composite. The chain of the first is `own`, `shared`; that of the second is
// `shared` alone.
constexpr db_link point = 94;
// Each position is the one before plus the size of the item there: 94, 126, 662, 922, 1162 and
// 1402. They hold only while linked_file lists the items in this order.
constexpr db_link first = point + 32;
constexpr db_link second = first + 88 + 112 * 4;
constexpr db_link own = second + 68 + 8 * 8 + 32 * 4;
constexpr db_link shared = own + 240;
constexpr db_link comp = shared + 240;

// `behind_shared` is what follows `shared` on the side of the first surface; 0 ends that chain.
file linked_file(db_link behind_shared = 0) {
    surface_body a = sample_surface();
    nsurf_body b = sample_nsurf();
    a.head.bnd = own;
    b.head.bnd = shared;
    return file_holding(design_file({
        make_item(db_point{}),
        make_item(a),
        make_item(b),
        make_item(sample_boundary({.surf0 = first, .next0 = shared, .bnd = comp})),
        make_item(sample_boundary(
            {.surf0 = second, .surf1 = first, .next1 = behind_shared, .bnd = comp})),
        make_item(composite_body{{2, 3}, {{first, own}, {second, shared}, {}}}),
    }));
}

TEST(Dsnlinks, FollowsChainsToTheirComposite) {
    const file fp = linked_file();
    EXPECT_EQ(chain_count(fp, first), 2);
    EXPECT_EQ(chain_count(fp, second), 1);
    EXPECT_FALSE(chain_contains(fp, shared, second, own));
    EXPECT_EQ(spline_inter_pos(fp, own), own + 52 + 56 * 2);
    for (const db_link member : {first, second, own, comp}) {
        EXPECT_EQ(item_composite(fp, member), comp);
    }
    for (const db_link stranger : {db_link{0}, point, db_link{1000000}}) {
        EXPECT_EQ(item_composite(fp, stranger), std::nullopt);
    }
}

// Here `shared` leads back to `own`, and the walk must stop after two instead of going round.
TEST(Dsnlinks, ACircleEndsTheWalk) { EXPECT_EQ(chain_count(linked_file(own), first), 2); }

TEST(Dsnlinks, DroppingSurfacesUntiesSplinesAndAtLastDeletesTheComposite) {
    file fp = linked_file();
    const std::string before = bytes_of(fp);
    // A point is no surface, so neither call may change a byte.
    surface_set_bnd(fp, point, 5);
    EXPECT_FALSE(composite_drop_surface(fp, comp, point));
    EXPECT_EQ(bytes_of(fp), before);

    EXPECT_TRUE(composite_drop_surface(fp, comp, first));
    EXPECT_EQ(surface_bnd(fp, first), 0);
    // `own` bounded the first surface alone and is let go; `shared` still bounds the second and
    // stays.
    EXPECT_EQ(item_composite(fp, own), std::nullopt);
    EXPECT_EQ(item_composite(fp, shared), comp);
    const auto left = read_design(bytes_of(fp)).all<composite_body>().at(0);
    // The remaining surface has moved up to the first entry, and the freed one is cleared.
    EXPECT_EQ(std::tie(left.head.n, left.entries[0].surf, left.entries[1].surf),
              std::tuple(1, second, 0));

    EXPECT_TRUE(composite_drop_surface(fp, comp, second));
    EXPECT_EQ(item_composite(fp, shared), std::nullopt);
    EXPECT_TRUE(item_read(fp, comp)->deleted());
}

}  // namespace
}  // namespace quintor::test
