// A heap whose blocks carry a guard word before and behind the caller's data. Every allocation and
// release checks all live blocks, so an overwrite is noticed early, at a cost that grows with their
// number: it is for a few work arrays, not for many small objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>

namespace quintor {

enum class heap_event {
    bad_trailer,  // something wrote past the end of a block
    bad_address,  // a pointer to be freed or resized is no live block
    looped_list,  // the list holds more blocks than were counted
    damaged,      // something overwrote a block's header; fatal
    exhausted     // there is no more memory; fatal
};

// Owns its blocks: those still live when it ends are released.
class guarded_heap {
public:
    // The observer hears of each event first, and may end the program with a message of its own.
    explicit guarded_heap(std::function<void(heap_event)> observer = {});
    guarded_heap(const guarded_heap&) = delete;
    guarded_heap& operator=(const guarded_heap&) = delete;
    ~guarded_heap() { heap_free_all(); }

    // Room for `count` values, all bytes zero. Its data() is never null.
    template <class T>
    std::span<T> heap_alloc(std::size_t count) {
        static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(heap_block));
        return {static_cast<T*>(allocate(count, sizeof(T))), count};
    }

    // The block with its contents and a new length; data() is null when it is no live block.
    template <class T>
    std::span<T> heap_realloc(std::span<T> block, std::size_t count) {
        T* const data = static_cast<T*>(reallocate(block.data(), count, sizeof(T)));
        return {data, data != nullptr ? count : 0};
    }

    // A pointer that is no live block is ignored.
    void heap_free(const void* data);
    bool heap_owns(const void* data);

    // Checks every block; false when one has a bad trailer.
    bool heap_check();

    // Checks, then releases, every block.
    void heap_reset();

    std::size_t live_blocks() const { return count_; }

private:
    static constexpr std::uint16_t header_guard = 0xABCD;
    static constexpr std::uint16_t trailer_guard = 0xDCBA;

    // The caller's data follows directly behind `guard`, and the trailer behind the data.
    struct alignas(std::max_align_t) heap_block {
        heap_block* next = nullptr;
        std::size_t size = 0;
        std::byte alignment[14] = {};
        std::uint16_t guard = header_guard;

        std::byte* data() { return reinterpret_cast<std::byte*>(this + 1); }
    };

    struct search {
        heap_block* predecessor = nullptr;  // of the block sought; null when it is not live
        bool trailers_good = true;
    };

    void* allocate(std::size_t count, std::size_t value_size);
    void* reallocate(const void* data, std::size_t count, std::size_t value_size);
    heap_block* new_block(std::size_t count, std::size_t value_size);
    void heap_link(heap_block* block, heap_block* predecessor);
    void release_after(heap_block* predecessor);
    search efind(const void* data);
    bool heap_check_block(heap_block* block);
    void heap_free_all();
    void notify(heap_event event) const;

    heap_block anchor_;  // its next is the newest block; it has no trailer
    std::size_t count_ = 0;
    std::function<void(heap_event)> observer_;
};

// The memory that the system has free, in KB.
std::uint64_t heap_avail_kb();

}  // namespace quintor
