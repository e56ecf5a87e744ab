/*
 * Sets the sizes of the paged memories and brings the design file to its end. finish_translation
 * and the destructor share close_design_file, which does nothing once the file is no longer open,
 * so the first call decides how the run ended.
 */
#include "iges/memory/work_memories.h"

#include "iges/memory/messages.h"

namespace quintor::iges {
namespace {

constexpr std::size_t kb = 1024;
constexpr std::size_t mb = 1024 * kb;

constexpr vm_layout scratch_layout{16 * mb, 64 * kb, vm_policy::least_recent,
                                   "Cannot allocate scratch file: "};
constexpr vm_layout directory_layout{6 * mb, 16 * kb, vm_policy::least_recent,
                                     "Cannot allocate directory file: "};
// 64 KB are 16 pages, so the window of 7 leaves room as evict demands.
constexpr vm_layout design_layout{16 * mb, 64 * kb, vm_policy::windowed,
                                  "Cannot allocate dsn file : ", 7};

}  // namespace

work_memories::work_memories(console& con, file design_file)
    : con_(con),
      design_file_(std::move(design_file)),
      scratch_memory_(con, scratch_layout),
      directory_memory_(con, directory_layout),
      design_memory_(con, design_layout, &design_file_) {}

void work_memories::finish_translation(run_end how) {
    if (!close_design_file(how)) vm_fatal(con_, "FATAL: Disk Full\n");
}

bool work_memories::close_design_file(run_end how) {
    if (!design_file_.is_open()) return true;
    const db_link end = design_.store_get_end();
    // An end no farther than the header means that no item was stored.
    if (how == run_end::broken && end <= packed_size<db_header>) {
        design_file_.remove();
        return true;
    }
    // The order matters: the changed pages go out first, then the file is cut, then closed.
    // Cutting is needed because evict writes whole pages, which can reach beyond the end. A
    // failure at any step skips the rest.
    const bool written = design_memory_.vm_flush_all(end) &&
                         (design_file_.size() <= end || !design_file_.resize(end)) &&
                         !design_file_.close();
    if (!written) design_file_.remove();
    return written;
}

}  // namespace quintor::iges
