// Paged memories, stores and bit arrays.

#include <random>

#include "iges/memory/bit_array.h"
#include "iges/memory/store.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;

constexpr std::size_t page = vm_object::page_size;

console quiet_console() { return {file_holding(""), file_holding(""), file_holding("")}; }

TEST(Memory, HoldsWhatAPlainArrayHoldsUnderEveryPolicy) {
    console con = quiet_console();
    for (const int policy : {1, 2, 3, 4}) {
        // Three of the twenty pages may be resident, while one transfer below can touch five, so a
        // single call has to evict pages it has just used itself.
        vm_object memory(con, {20 * page, 3 * page, vm_policy{policy}, "", 2});
        std::string model(20 * page, '\0');
        std::mt19937 random(policy);
        for (int step = 0; step < 2000; ++step) {
            std::string bytes(random() % (4 * page), static_cast<char>(step));
            // The length is drawn first and stays under four pages, so the divisor is above
            // sixteen pages and the transfer ends inside the memory.
            const std::size_t address = random() % (model.size() - bytes.size());
            if (step % 3 == 1) {
                memory.vm_write(address, bytes);
                model.replace(address, bytes.size(), bytes);
            } else {
                memory.vm_read(address, bytes);
                // Comparing to a bool keeps several pages of bytes out of the failure message;
                // policy and step are enough to repeat the case, as the generator is seeded with
                // the policy.
                ASSERT_TRUE(bytes == model.substr(address, bytes.size())) << policy << " " << step;
            }
        }
    }
}

TEST(Memory, EachPolicyChoosesItsVictimsAndNeedsNoFileBeforeTheFirst) {
    console con = quiet_console();
    const std::vector<std::pair<vm_policy, std::vector<int>>> survivors = {
        {vm_policy::lowest_page, {3, 4, 8, 9}},
        {vm_policy::first_in, {2, 3, 8, 9}},
        {vm_policy::windowed, {3, 4, 8, 9}},  // the use of 2, outside the window, did not count
        {vm_policy::least_recent, {2, 4, 8, 9}}};
    for (const auto& [policy, expected] : survivors) {
        vm_object memory(con, {10 * page, 4 * page, policy, "", 2});
        // Four distinct pages fill the four frames exactly. First-in sees the order 4, 1, 2, 3 and
        // later gives up 4 and 1; least-recent sees 1, 3, 2, 4 and gives up 1 and 3.
        for (const int n : {4, 1, 2, 3, 2, 4}) memory.vm_write(n * page, "x");
        EXPECT_FALSE(memory.has_file());
        for (const int n : {8, 9}) memory.vm_write(n * page, "x");

        std::vector<int> resident;
        for (int n = 0; n < 10; ++n) {
            if (memory.is_resident(n * page)) resident.push_back(n);
        }
        EXPECT_EQ(resident, expected) << static_cast<int>(policy);
    }
}

TEST(Store, KeepsOnlySoundItemsAndOnlyTheLastMayChangeItsSize) {
    console con = quiet_console();
    vm_object memory(con, {100 * page, 2 * page, vm_policy::least_recent, ""});
    store_handle store(memory);
    const db_item small = make_item(make_pline({{1, 2, 3}}));
    const db_item large = make_item(make_pline(std::vector<vec3>(1000, {4, 5, 6})));
    const db_item unsound = make_item(make_pline({{1e9, 0, 0}}));

    const db_link first = store.append(small).value();
    EXPECT_FALSE(store.append(unsound));
    const db_link second = store.append(small).value();
    // A polyline takes 10 bytes and 24 for each point, so one point makes 34. The refused item
    // between the two appends has used no room.
    EXPECT_EQ(second, 34);
    EXPECT_FALSE(store.rewrite(first, unsound));
    // The second item lies directly behind the first, which therefore cannot grow from 34 to 24010
    // bytes.
    EXPECT_FALSE(store.rewrite(first, large));
    EXPECT_TRUE(store.rewrite(second, large));
    store.mark_deleted(first);

    EXPECT_EQ(store.store_get_end(), second + 24010);
    // Deletion is only a mark: the item keeps its place and its body can still be loaded.
    EXPECT_TRUE(store.load(first).deleted());
    EXPECT_THAT(std::get<db_pline>(store.load(first).body).points, ElementsAre(vec3{1, 2, 3}));
    EXPECT_EQ(std::get<db_pline>(store.load(second).body).points.back(), (vec3{4, 5, 6}));
}

TEST(BitArray, GivesItsClearBitsAWordAtATime) {
    guarded_heap heap;
    bit_array bits(heap, 35);
    for (std::size_t i = 2; i < 33; ++i) bits.bit_set(i);
    EXPECT_EQ(bits.count_clear(), 4);

    bits.bit_iter_begin();
    EXPECT_EQ(bits.bit_next_clear(), 0);
    bits.bit_set(1);
    bits.bit_set(33);
    // Bit 1 was set after its word had been taken up, so it is still given. Bit 33 lies in a later
    // word, which is fetched after the change, so it is left out.
    EXPECT_EQ(bits.bit_next_clear(), 1);
    EXPECT_EQ(bits.bit_next_clear(), 34);
    // The unused bits behind bit 34 in the last word must not be given as clear.
    EXPECT_EQ(bits.bit_next_clear(), std::nullopt);
}

}  // namespace
}  // namespace quintor::test
