/*
 * Copies bytes to and from an address space of 4096-byte pages, of which only a few have a frame
 * in the pool. Each access gets its page from use_page; for an absent one, bring_in takes an
 * unused frame or lets evict free one, and evict first writes a changed page to the file. The
 * order of use_list_ and the marks on the pages carry out the policy. A frame pointer is good only
 * until the next use_page, which may give the frame to another page.
 */
#include "iges/memory/vm.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "iges/memory/messages.h"

namespace quintor::iges {
namespace {

constexpr std::size_t fewest_frames = 2;

// Rounds up: 4096 bytes take one page, 4097 take two.
std::size_t pages_for(std::size_t bytes) {
    return (bytes + vm_object::page_size - 1) / vm_object::page_size;
}

}  // namespace

vm_object::vm_object(console& con, const vm_layout& layout, file* backing)
    : con_(con),
      layout_(layout),
      pages_(pages_for(layout.virtual_size)),
      pool_(std::max(pages_for(layout.resident_size), fewest_frames) * page_size),
      file_(backing) {}

void vm_object::vm_read(std::size_t address, std::span<char> bytes) {
    while (!bytes.empty()) {
        const std::size_t offset = address % page_size;
        // An access may cross pages and is split at their borders: 10 bytes at address 4090 are 6
        // in page 0 and 4 in page 1.
        const std::size_t size = std::min(bytes.size(), page_size - offset);
        std::memcpy(bytes.data(), use_page(address / page_size).frame + offset, size);
        bytes = bytes.subspan(size);
        address += size;
    }
}

void vm_object::vm_write(std::size_t address, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t offset = address % page_size;
        const std::size_t size = std::min(bytes.size(), page_size - offset);
        vm_page& page = use_page(address / page_size);
        std::memcpy(page.frame + offset, bytes.data(), size);
        page.dirty = true;
        bytes.remove_prefix(size);
        address += size;
    }
}

// Looks at the resident pages only, since evict has already written the others. It needs a file to
// write to, so it is meant for a memory with a backing file. The pages stay marked as changed, and
// a second call writes them again.
bool vm_object::vm_flush_all(std::size_t end) {
    return std::ranges::all_of(use_list_, [&](std::size_t number) {
        const vm_page& page = pages_[number];
        const std::size_t start = number * page_size;
        if (!page.dirty || start >= end) return true;
        // The page that holds the end is cut there: with an end of 5000, page 1 gives 904 bytes.
        return !file_->write_at(start, {page.frame, std::min(page_size, end - start)}).error;
    });
}

vm_object::vm_page& vm_object::use_page(std::size_t number) {
    if (number >= pages_.size()) vm_fatal(con_, "No more free pages");
    vm_page& page = pages_[number];
    if (page.frame == nullptr) {
        bring_in(number);
    } else if (page.marked) {
        const auto at = std::ranges::find(use_list_, number);
        // Moves the page to the recent end and keeps the order of the rest: a use of 3 turns 3, 8,
        // 5 into 8, 5, 3. The marks go by place in the list, so they have to be set again.
        std::rotate(at, at + 1, use_list_.end());
        mark_pages();
    }
    return page;
}

void vm_object::bring_in(std::size_t number) {
    const std::size_t used = use_list_.size() * page_size;
    // Frames are handed out from the start of the pool, and evict passes a freed one straight on,
    // so the first `used` bytes are exactly those taken.
    char* const frame = used < pool_.size() ? pool_.data() + used : evict();
    vm_page& page = pages_[number];

    transfer read;
    if (page.in_file) read = file_->read_at(number * page_size, {frame, page_size});
    if (read.error) vm_fatal(con_, std::string(layout_.failure_text) + read.error.message() + "\n");
    // The frame may still hold the bytes of the page that left it. Clearing what the file did not
    // supply makes unwritten bytes read as zero.
    std::fill(frame + read.size, frame + page_size, '\0');

    page.frame = frame;
    use_list_.push_back(number);
    mark_pages();
}

// Returns the frame that it freed.
char* vm_object::evict() {
    // The window has to be smaller than the number of resident pages; otherwise the run ends at
    // the first eviction.
    if (layout_.policy == vm_policy::windowed && layout_.window >= use_list_.size()) {
        vm_fatal(con_, "internal: vm dead\n");
    }
    const auto victim = layout_.policy == vm_policy::lowest_page
                            ? std::ranges::min_element(use_list_)
                            : use_list_.begin();
    vm_page& page = pages_[*victim];
    // Has to come before the frame is taken from the page, because the bytes are written from
    // there.
    if (page.dirty) write_or_die(*victim);
    use_list_.erase(victim);
    return std::exchange(page.frame, nullptr);
}

void vm_object::write_or_die(std::size_t number) {
    // The swap file is made only now, so a run whose pages all fit in the pool needs none.
    if (file_ == nullptr) {
        auto made = file::scratch();
        if (!made) {
            vm_fatal(con_, std::string(layout_.failure_text) + made.error.message() + "\n\n");
        }
        file_ = &swap_.emplace(std::move(*made));
    }
    vm_page& page = pages_[number];
    if (file_->write_at(number * page_size, {page.frame, page_size}).error) {
        vm_fatal(con_, "FATAL: Disk Full\n");
    }
    page.dirty = false;
    // From now on bring_in reads this page back instead of starting it with zeros.
    page.in_file = true;
}

// The newest page is never marked, so a run of accesses to one page costs nothing but look-ups.
void vm_object::mark_pages() {
    // Stays 0 for lowest_page and first_in, where a use must not change the order. With a window
    // of 7 and 16 resident pages, the 7 oldest are marked.
    std::size_t marked = 0;
    if (layout_.policy == vm_policy::least_recent) marked = use_list_.size();
    if (layout_.policy == vm_policy::windowed) marked = layout_.window;
    for (std::size_t i = 0; i < use_list_.size(); ++i) {
        pages_[use_list_[i]].marked = i < marked && i + 1 < use_list_.size();
    }
}

}  // namespace quintor::iges
