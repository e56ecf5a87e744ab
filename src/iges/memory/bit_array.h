// One bit for each directory entry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "util/heap.h"

namespace quintor::iges {

// All clear at first. The words belong to the heap, which must outlive the array.
class bit_array {
public:
    bit_array(guarded_heap& heap, std::size_t bits);

    bool bit_test(std::size_t i) const;
    void bit_set(std::size_t i);
    std::size_t count_clear() const;

    // Gives the clear bits in order, then nothing. It takes a whole word at a time, so it still
    // gives a bit of that word that has been set since.
    void bit_iter_begin();
    std::optional<std::size_t> bit_next_clear();

private:
    using word = std::uint16_t;
    static constexpr std::size_t word_bits = 16;

    std::span<word> words_;
    std::size_t bits_;
    std::size_t next_word_ = 0;
    word pending_ = 0;  // the clear bits of the word before next_word_ that are yet to be given
};

}  // namespace quintor::iges
