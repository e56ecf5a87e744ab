#include "util/heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "platform/fatal.h"
#include "platform/system.h"

namespace quintor {

guarded_heap::guarded_heap(std::function<void(heap_event)> observer)
    : observer_(std::move(observer)) {
    static_assert(offsetof(heap_block, guard) + sizeof header_guard == sizeof(heap_block));
}

void guarded_heap::heap_free(const void* data) {
    heap_block* const predecessor = efind(data).predecessor;
    if (predecessor == nullptr) return notify(heap_event::bad_address);
    release_after(predecessor);
}

bool guarded_heap::heap_owns(const void* data) { return efind(data).predecessor != nullptr; }

bool guarded_heap::heap_check() { return efind(nullptr).trailers_good; }

void guarded_heap::heap_reset() {
    heap_check();
    heap_free_all();
}

void* guarded_heap::allocate(std::size_t count, std::size_t value_size) {
    heap_check();
    heap_block* const block = new_block(count, value_size);
    heap_link(block, &anchor_);
    return block->data();
}

void* guarded_heap::reallocate(const void* data, std::size_t count, std::size_t value_size) {
    heap_block* const predecessor = efind(data).predecessor;
    if (predecessor == nullptr) {
        notify(heap_event::bad_address);
        return nullptr;
    }
    heap_block* const block = new_block(count, value_size);
    std::memcpy(block->data(), data, std::min(block->size, predecessor->next->size));
    release_after(predecessor);
    heap_link(block, predecessor);
    return block->data();
}

guarded_heap::heap_block* guarded_heap::new_block(std::size_t count, std::size_t value_size) {
    constexpr std::size_t overhead = sizeof(heap_block) + sizeof trailer_guard;
    constexpr std::size_t largest = std::numeric_limits<std::ptrdiff_t>::max() - overhead;
    void* const memory =
        count <= largest / value_size ? std::calloc(1, overhead + count * value_size) : nullptr;
    if (memory == nullptr) {
        notify(heap_event::exhausted);
        fatal("Insufficient memory.\n");
    }
    auto* const block = new (memory) heap_block{.size = count * value_size};
    std::memcpy(block->data() + block->size, &trailer_guard, sizeof trailer_guard);
    return block;
}

void guarded_heap::heap_link(heap_block* block, heap_block* predecessor) {
    block->next = std::exchange(predecessor->next, block);
    ++count_;
}

void guarded_heap::release_after(heap_block* predecessor) {
    std::free(std::exchange(predecessor->next, predecessor->next->next));
    --count_;
}

// Walks to the end also when the block is found early, so that every block is checked.
guarded_heap::search guarded_heap::efind(const void* data) {
    search found;
    heap_check_block(&anchor_);
    std::size_t walked = 0;
    for (heap_block* before = &anchor_; before->next != nullptr; before = before->next) {
        if (++walked > count_) {
            notify(heap_event::looped_list);
            return {nullptr, found.trailers_good};
        }
        if (!heap_check_block(before->next)) found.trailers_good = false;
        if (before->next->data() == data) found.predecessor = before;
    }
    return found;
}

bool guarded_heap::heap_check_block(heap_block* block) {
    if (block->guard != header_guard) {
        heap_free_all();
        notify(heap_event::damaged);
        fatal("Corruption cleanup.\n");
    }
    if (block == &anchor_) return true;
    if (std::memcmp(block->data() + block->size, &trailer_guard, sizeof trailer_guard) == 0) {
        return true;
    }
    notify(heap_event::bad_trailer);
    return false;
}

// A block with a bad guard cannot be trusted to name the next one, so it and the rest stay.
void guarded_heap::heap_free_all() {
    while (count_ > 0 && anchor_.next != nullptr && anchor_.next->guard == header_guard) {
        release_after(&anchor_);
    }
    anchor_ = {};
    count_ = 0;
}

void guarded_heap::notify(heap_event event) const {
    if (observer_) observer_(event);
}

std::uint64_t heap_avail_kb() { return available_memory_kb(); }

}  // namespace quintor
