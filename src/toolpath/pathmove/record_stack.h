// Toolpath records that come out last in, first out. They wait in a scratch file, each followed by
// its length, so their number is no matter of memory.
#pragma once

#include "platform/streams.h"
#include "toolpath/format/records.h"

namespace quintor {

class record_stack {
public:
    void push(const inc_record& record);
    void pop_all(output_file& output) &&;

private:
    output_file file_ = output_file::scratch();
};

}  // namespace quintor
