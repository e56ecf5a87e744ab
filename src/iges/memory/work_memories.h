// The three paged memories of a run, and the design file behind one of them.
#pragma once

#include "iges/memory/store.h"
#include "iges/memory/vm.h"

namespace quintor::iges {

// How a run of the translator ended: the items of one that broke are kept, but none at all leave
// the earlier file of that name as it was.
enum class run_end { whole, broken };

// However the run ends, the design file is put in place as a header and whole items or, when it
// cannot be written or a broken run translated nothing, the earlier file stays.
class work_memories {
public:
    work_memories(console& con, file design_file);
    work_memories(const work_memories&) = delete;
    work_memories& operator=(const work_memories&) = delete;
    ~work_memories() { close_design_file(run_end::broken); }

    store_handle& scratch() { return scratch_; }
    store_handle& design() { return design_; }
    vm_object& directory_cache() { return directory_memory_; }
    const file& design_file() const { return design_file_; }

    // Finishes the design file now, so that a failure is reported.
    void finish_translation(run_end how = run_end::whole);

private:
    bool close_design_file(run_end how);

    console& con_;
    file design_file_;
    vm_object scratch_memory_;
    vm_object directory_memory_;
    vm_object design_memory_;
    store_handle scratch_{scratch_memory_};
    store_handle design_{design_memory_};
};

}  // namespace quintor::iges
