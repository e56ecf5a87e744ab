/*
 * Keeps one bit per entry in 16-bit words and walks through those still clear. The place of the
 * walk is kept in the array itself, so only one walk can run at a time, and bit_iter_begin has to
 * start each.
 */
#include "iges/memory/bit_array.h"

#include <bit>

#include "platform/fatal.h"

namespace quintor::iges {

// Rounds up to whole words: 17 bits take 2 words.
bit_array::bit_array(guarded_heap& heap, std::size_t bits)
    : words_(heap.heap_alloc<word>((bits + word_bits - 1) / word_bits)), bits_(bits) {}

bool bit_array::bit_test(std::size_t i) const {
    QUINTOR_ASSERT(i < bits_);
    return (words_[i / word_bits] >> i % word_bits & 1) != 0;
}

void bit_array::bit_set(std::size_t i) {
    QUINTOR_ASSERT(i < bits_);
    words_[i / word_bits] |= static_cast<word>(1U << i % word_bits);
}

std::size_t bit_array::count_clear() const {
    std::size_t clear = bits_;
    // Right only while the spare bits of the last word stay clear, which the assertion in bit_set
    // sees to.
    for (const word w : words_) clear -= std::popcount(w);
    return clear;
}

void bit_array::bit_iter_begin() {
    next_word_ = 0;
    pending_ = 0;
}

std::optional<std::size_t> bit_array::bit_next_clear() {
    while (pending_ == 0) {
        if (next_word_ == words_.size()) return std::nullopt;
        pending_ = static_cast<word>(~words_[next_word_++]);
    }
    const std::size_t i = (next_word_ - 1) * word_bits + std::countr_zero(pending_);
    // Drops the lowest bit that is set, the one just found: 1100 becomes 1000 in binary.
    pending_ &= static_cast<word>(pending_ - 1);
    // The spare bits of the last word look clear too. They come after all real ones, so the first
    // of them ends the walk: with 20 bits, that is i = 20.
    if (i >= bits_) return std::nullopt;
    return i;
}

}  // namespace quintor::iges
