/*
 * Checks the linked list, the stack and the guarded heap, both in ordinary use and when they are
 * misused. The list tests spell contents as letters, so that one string comparison covers order,
 * backward links and count. Misuse that ends the program is caught through exit_message and
 * compared by its text, while lesser heap faults arrive as events or as a false result.
 */
#include <algorithm>
#include <cstring>

#include "support/matchers.h"
#include "util/heap.h"
#include "util/stack.h"

namespace quintor::test {
namespace {

list_handle<char> list_of(std::string_view letters) {
    auto list = list_new<char>();
    for (const char c : letters) list_push_back(list, c);
    return list;
}

// The elements in order, once the links backwards and the count are seen to agree.
std::string letters_of(const list_handle<char>& list) {
    std::string forwards;
    std::string backwards;
    for (const char c : list) forwards += c;
    // Walking from the last element and putting each letter in front rebuilds the same order, so a
    // broken backward link shows as a difference.
    for (auto* at = list_last(list); at != nullptr; at = list_prev(at)) {
        backwards.insert(0, 1, at->data);
    }
    EXPECT_EQ(forwards, backwards);
    EXPECT_EQ(list_count(list), forwards.size());
    return forwards;
}

TEST(List, ElementsMoveWithinAndBetweenLists) {
    auto a = list_of("abc");
    auto b = list_of("x");
    auto* const middle = list_next(list_first(a));
    // Moving an element next to itself must leave the list whole, as must moving the last one to
    // the back.
    EXPECT_EQ(list_move(a, middle, a, middle), middle);
    list_move_to_back(a, list_last(a), a);
    EXPECT_EQ(letters_of(a), "abc");

    list_move_to_front(a, list_last(a), a);
    // Moves relink the element and do not copy it, so middle stays valid in b and after the lists
    // are joined, until it is removed. From "cab" and "x" come "ca" and "xb".
    EXPECT_EQ(list_move_to_back(a, middle, b), middle);
    list_insert_after(b, list_first(b), 'y');
    EXPECT_EQ(letters_of(a), "ca");
    EXPECT_EQ(letters_of(b), "xyb");

    auto joined = list_concat(std::move(a), std::move(b));
    EXPECT_TRUE(list_remove(joined, middle) && list_remove_first(joined));
    EXPECT_EQ(letters_of(joined), "axy");
    list_clear(joined);
    EXPECT_FALSE(list_remove_last(joined) || list_for_each(joined, [](char) {}));
}

TEST(List, SortsAndServesAsAStack) {
    auto list = list_of("cBbAa");
    // The comparison ignores case, so B and b are equal; the expected text holds only if equal
    // elements keep their order.
    list_sort(list, [](char x, char y) { return to_upper(x) - to_upper(y); });
    EXPECT_EQ(letters_of(list), "AaBbc");

    auto stack = stack_new<int>();
    stack_push(stack, 1);
    stack_push(stack, 2);
    EXPECT_EQ(stack_pop(stack), 2);
    EXPECT_EQ(stack_pop(stack), 1);
    EXPECT_EQ(stack_pop(stack), std::nullopt);
}

TEST(List, AnElementOfAnotherListIsCaught) {
    auto a = list_of("a");
    auto b = list_of("b");
    EXPECT_THAT(exit_message([&] { list_remove(a, list_first(b)); }),
                StartsWith("Assertion failed: handle->head == element, file stack, line "));
}

TEST(Heap, FindsResizesAndFreesEveryBlock) {
    std::vector<heap_event> events;
    guarded_heap heap([&](heap_event event) { events.push_back(event); });
    // This block ends up behind 10001 newer ones, so finding it again takes a search through them
    // all. Blocks of size 0 count as live too.
    auto oldest = heap.heap_alloc<double>(2);
    oldest[1] = 2.5;
    for (int i = 0; i < 10001; ++i) heap.heap_alloc<char>(0);

    oldest = heap.heap_realloc(oldest, 100000);
    EXPECT_EQ(oldest[1], 2.5);
    oldest.back() = 1;
    // Only the start of a block counts as its address, not a place inside it.
    EXPECT_FALSE(heap.heap_owns(&oldest[1]));
    heap.heap_free(oldest.data());
    EXPECT_EQ(heap.live_blocks(), 10001);
    EXPECT_THAT(events, IsEmpty());

    // The stale address is only looked up, not read through. No allocation may come between the
    // two frees, or the address could belong to a new block.
    heap.heap_free(oldest.data());
    EXPECT_EQ(heap.heap_realloc(oldest, 1).data(), nullptr);
    EXPECT_THAT(events, ElementsAre(heap_event::bad_address, heap_event::bad_address));
    // The byte count of this request does not fit in size_t; wrapped round, it would look like a
    // smaller one.
    EXPECT_EQ(exit_message([&] { heap.heap_alloc<double>(SIZE_MAX / 4); }),
              "Insufficient memory.\n");
}

TEST(Heap, ABadTrailerIsNotedAndABadHeaderIsFatal) {
    guarded_heap heap;
    char* const data = heap.heap_alloc<char>(3).data();
    // Index 3 is the first byte behind the three requested, where the trailer begins.
    data[3] = 'x';
    EXPECT_FALSE(heap.heap_check());

    data[-1] = 'x';
    EXPECT_EQ(exit_message([&] { heap.heap_alloc<char>(1); }), "Corruption cleanup.\n");
    // The offset is the size of the header in front of the data, so it has to change along with
    // the heap's layout.
    std::free(data - 2 * alignof(std::max_align_t));  // the heap rightly left that block alone
}

}  // namespace
}  // namespace quintor::test
