/*
 * Keeps records in a file that can be read from its end, as each record is followed by its length.
 * pop_all uses up the stack, so it comes after the last push.
 */
#include "toolpath/pathmove/record_stack.h"

#include <algorithm>

#include "platform/fatal.h"
#include "toolpath/format/writer.h"

namespace quintor {
namespace {

using link = std::uint16_t;
constexpr std::uint64_t block_size = 64 * 1024;

// Moves the last record of the bytes to the output, unless only its end is there.
bool pop_record(std::string_view& bytes, output_file& output) {
    if (bytes.size() < sizeof(link)) return false;
    const std::size_t end = bytes.size() - sizeof(link);
    const std::size_t size = unpack<link>(bytes.data() + end);
    if (size > end) return false;
    output.write(bytes.substr(end - size, size));
    bytes = bytes.substr(0, end - size);
    return true;
}

}  // namespace

void record_stack::push(const inc_record& record) {
    const std::uint64_t start = file_.position();
    copy_inc_record(file_, record);
    // The length has to fit the 16 bits of a link.
    file_.write(as_view(pack(static_cast<link>(file_.position() - start))));
}

void record_stack::pop_all(output_file& output) && {
    std::uint64_t end = file_.position();
    input_file stack = std::move(file_).reopen();
    while (end > 0) {
        const std::uint64_t start = end - std::min(end, block_size);
        stack.seek(start);
        std::string_view block = stack.take(end - start);
        while (pop_record(block, output)) {
        }
        // A block that gave up no record would be read again for ever.
        QUINTOR_ASSERT(start + block.size() < end);
        // A record cut off by the block's start is left for the next block, which ends right
        // behind that record's length.
        end = start + block.size();
    }
}

}  // namespace quintor
