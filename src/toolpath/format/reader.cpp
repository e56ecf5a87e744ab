#include "toolpath/format/reader.h"

#include <type_traits>

namespace quintor {
namespace {

constexpr std::size_t prefix_size = 2;  // the code and nwords

}  // namespace

std::optional<inc_header> check_inc_header(input_file& input, console& con) {
    const std::string_view bytes = input.take(packed_size<inc_header>);
    const inc_header header = bytes.size() == packed_size<inc_header>
                                  ? unpack<inc_header>(bytes.data())
                                  : inc_header{.signature = 0};
    if (header.signature != INC_SIGNATURE) {
        con.print_error("Bad format in inc file.\n");
        return std::nullopt;
    }
    if (header.version != INC_VERSION) {
        con.print_error("OLD version of INC file.\n");
        return std::nullopt;
    }
    return header;
}

std::optional<inc_record> inc_reader::next() {
    const auto code = peek_code();
    if (!code) return std::nullopt;

    // The size that the table gives, known here at compile time.
    std::optional<inc_record> record = inc_record{*code, blank_payload(*code)};
    const auto read_payload = [&]<class Payload>(Payload& payload) {
        if constexpr (std::is_same_v<Payload, std::string>) {
            const auto bytes = take_record(inc_sized_by_nwords);
            if (bytes) payload = bytes->substr(prefix_size);
        } else if constexpr (std::is_empty_v<Payload>) {
            take_record(0);
        } else if (const auto bytes = take_record(packed_size<Payload>)) {
            payload = unpack<Payload>(bytes->data() + prefix_size);
        }
    };
    std::visit(read_payload, record->payload);
    if (cut_short_) record.reset();
    return record;
}

std::optional<std::string_view> inc_reader::next_bytes() { return take_record(sized_by_code); }

std::optional<std::string_view> inc_reader::skip_by_nwords() {
    return take_record(inc_sized_by_nwords);
}

std::optional<inc_code> inc_reader::peek_code() {
    if (cut_short_ || input_.at_end()) return std::nullopt;
    return static_cast<inc_code>(input_.peek(1).front());
}

bool inc_reader::check_complete(console& con) const {
    if (cut_short_) con.print_error("Incomplete record in %s\n", input_.name().c_str());
    return !cut_short_;
}

std::optional<std::string_view> inc_reader::take_record(std::size_t payload_size) {
    if (cut_short_) return std::nullopt;
    const std::string_view prefix = input_.peek(prefix_size);
    if (prefix.empty()) return std::nullopt;
    if (payload_size == sized_by_code) {
        payload_size = inc_payload_sizes[static_cast<std::uint8_t>(prefix.front())];
    }
    if (payload_size == inc_sized_by_nwords) {
        payload_size = 2 * std::size_t{static_cast<std::uint8_t>(prefix.back())};
    }
    const std::size_t size = prefix_size + payload_size;
    const std::string_view bytes = input_.take(size);
    if (bytes.size() == size) return bytes;
    cut_short_ = true;
    return std::nullopt;
}

}  // namespace quintor
