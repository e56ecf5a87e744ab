// A paged memory: an address space of which a few pages are resident and the rest wait in a file.
// It keeps the memory that igesload needs independent of the size of the model.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/console.h"
#include "platform/file.h"

namespace quintor::iges {

// Which resident page makes room for another.
enum class vm_policy {
    lowest_page = 1,
    first_in = 2,
    windowed = 3,  // least recently used, but a use counts only for the pages next in line to go
    least_recent = 4
};

struct vm_layout {
    std::size_t virtual_size;  // in bytes, as the next
    std::size_t resident_size;
    vm_policy policy;
    std::string_view failure_text;  // begins the message when the memory cannot be had
    std::size_t window = 4;         // in pages, for vm_policy::windowed
};

// Bytes that were never written read as zero. An access beyond the last page ends the run.
class vm_object {
public:
    static constexpr std::size_t page_size = 4096;

    // With `backing`, an address is an offset in that empty file. Without it, an anonymous swap
    // file is made when the first changed page has to go.
    vm_object(console& con, const vm_layout& layout, file* backing = nullptr);
    vm_object(const vm_object&) = delete;
    vm_object& operator=(const vm_object&) = delete;

    void vm_read(std::size_t address, std::span<char> bytes);
    void vm_write(std::size_t address, std::string_view bytes);

    template <class T>
    T vm_elem_read(std::size_t address) {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        vm_read(address, {reinterpret_cast<char*>(&value), sizeof value});
        return value;
    }
    template <class T>
    void vm_elem_write(std::size_t address, const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        vm_write(address, {reinterpret_cast<const char*>(&value), sizeof value});
    }

    // Writes the changed bytes below `end` to the backing file; false when that fails.
    [[nodiscard]] bool vm_flush_all(std::size_t end);

    bool is_resident(std::size_t address) const {
        return pages_.at(address / page_size).frame != nullptr;
    }
    bool has_file() const { return file_ != nullptr; }

private:
    struct vm_page {
        char* frame = nullptr;
        bool dirty = false;
        bool marked = false;  // a use moves it to the recent end
        bool in_file = false;
    };

    vm_page& use_page(std::size_t number);
    void bring_in(std::size_t number);
    char* evict();
    void write_or_die(std::size_t number);
    void mark_pages();

    console& con_;
    vm_layout layout_;
    std::vector<vm_page> pages_;
    std::vector<char> pool_;
    std::vector<std::size_t> use_list_;  // the resident pages, the oldest first
    std::optional<file> swap_;
    file* file_;
};

}  // namespace quintor::iges
