#include "toolpath/format/writer.h"

#include "platform/fatal.h"
#include "platform/overloaded.h"

namespace quintor {
namespace {

constexpr std::size_t max_text_length = 80;

void write_bytes(output_file& output, inc_code code, std::string_view payload) {
    QUINTOR_ASSERT(payload.size() <= inc_max_payload);
    const std::size_t nwords = (payload.size() + 1) / 2;
    output.write(as_view(std::array{static_cast<char>(code), static_cast<char>(nwords)}));
    output.write(payload);
    if (payload.size() % 2 != 0) output.write({"\0", 1});
}

}  // namespace

void write_inc_header(output_file& output, const inc_header& header) {
    output.write(as_view(pack(header)));
}

void write_inc_record(output_file& output, const inc_record& record) {
    if (!is_finite(record)) {
        fatal("Error writing %s: a number is out of range\n", output.name().c_str());
    }
    copy_inc_record(output, record);
}

void copy_inc_record(output_file& output, const inc_record& record) {
    QUINTOR_ASSERT(record.payload.index() == blank_payload(record.code).index());
    const auto write = [&](std::string_view bytes) { write_bytes(output, record.code, bytes); };
    std::visit(overloaded{[&](std::monostate /*none*/) { write({}); },
                          [&](const std::string& bytes) { write(bytes); },
                          [&](const auto& payload) { write(as_view(pack(payload))); }},
               record.payload);
}

void copy_inc_bytes_renumbered(output_file& output, std::string_view record) {
    constexpr std::size_t prefix_size = 2;  // the code and nwords
    QUINTOR_ASSERT(record.size() >= prefix_size && record.size() % 2 == 0);
    write_bytes(output, static_cast<inc_code>(record[0]), record.substr(prefix_size));
}

void write_text_records(output_file& output, inc_code code, std::string_view statement) {
    std::string_view text = statement.substr(statement.find('/') + 1);
    for (; text.size() > max_text_length; text.remove_prefix(max_text_length)) {
        write_bytes(output, code, text.substr(0, max_text_length));
    }
    write_bytes(output, code, text);
}

}  // namespace quintor
