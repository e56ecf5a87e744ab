// Buffered reading and writing. A read or write that the system fails ends the program with a
// message and status 1, so callers check for the end of the data and nothing else.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace quintor {

// Where the readers of binary formats get their bytes.
class byte_source {
public:
    virtual ~byte_source() = default;

    // Fills `bytes` and returns their number, which only the end of the data makes smaller.
    virtual std::size_t read(std::span<char> bytes) = 0;
};

class memory_source final : public byte_source {
public:
    explicit memory_source(std::string_view bytes) : rest_(bytes) {}
    std::size_t read(std::span<char> bytes) override;

private:
    std::string_view rest_;
};

// The views that an input_file hands out last until its next call.
class input_file final : public byte_source {
public:
    static opened<input_file> open(std::string_view name);
    explicit input_file(file source);

    // The next `size` bytes, fewer only at the end of the file; take also passes them.
    std::string_view peek(std::size_t size) {
        if (end_ - next_ < size) fill(size);
        return {buffer_.data() + next_, std::min(size, end_ - next_)};
    }
    std::string_view take(std::size_t size) {
        const std::string_view bytes = peek(size);
        next_ += bytes.size();
        return bytes;
    }

    // The next bytes in whatever number is cheapest; none at the end of the file.
    std::string_view take_block();

    std::size_t read(std::span<char> bytes) override;
    bool at_end() { return peek(1).empty(); }

    // Text: the next line, however long, without its line end. Lines end in LF or CR LF, or in CR
    // alone where the first line does. Ctrl-Z ends the text.
    std::optional<std::string_view> read_line();

    // Text: all that is left, every line ended by LF.
    std::string read_text();

    std::uint64_t position() const { return buffer_position_ + next_; }
    void seek(std::uint64_t position);

    // Replaces the message with which a failed read ends the program.
    void set_failure_message(std::string message) { failure_message_ = std::move(message); }

    const file& source() const { return source_; }
    void forget_as_input() { source_.forget_as_input(); }
    const std::string& name() const { return source_.name(); }

private:
    // Reads until `size` unread bytes are in the buffer or the file ends.
    void fill(std::size_t size);
    bool ends_lines_with_cr();

    file source_;
    std::vector<char> buffer_;
    std::uint64_t buffer_position_ = 0;  // of buffer_[0] in the file
    std::size_t next_ = 0;               // the unread bytes are buffer_[next_, end_)
    std::size_t end_ = 0;
    std::string failure_message_;
    char line_end_ = '\0';   // of the text's lines: LF or CR, once the first line end is known
    bool after_cr_ = false;  // the last line read had its line end: a CR, where CR ends lines
};

// Call close() when the output is complete: only then is its last write checked, and the file put
// in place of the earlier one of its name. An output that is not closed, or could not be written,
// is discarded and leaves the earlier file as it was, unless it is to be kept unfinished.
class output_file {
public:
    static opened<output_file> create(std::string_view name, protected_inputs inputs);

    // An anonymous file, to be read back with reopen(). Failure is fatal.
    static output_file scratch();

    explicit output_file(file target);
    output_file(output_file&&) = default;
    ~output_file();

    void write(std::string_view bytes) {
        buffer_ += bytes;
        if (buffer_.size() >= flush_size_) flush();
    }
    [[gnu::format(printf, 2, 3)]] void print(const char* format, ...);
    void print_values(const char* format, va_list values);

    // Overwrites bytes that were written before.
    void write_at(std::uint64_t position, std::string_view bytes);

    std::uint64_t position() const { return flushed_ + buffer_.size(); }
    void flush();
    void close();

    // Ends the writing without putting the file in place: the earlier one of its name stays.
    void discard();

    // For an output whose every part is whole in itself: however the run ends from now on, the
    // output is put in place as it stands, though it was not closed.
    void keep_unfinished() { kept_unfinished_ = true; }

    // Ends the writing, and reads the same file from its start.
    input_file reopen() &&;

    // Replaces the fatal message for a failed write. When the handler returns, the write is tried
    // again.
    void on_failure(std::function<void(std::error_code)> handler);

    const file& target() const { return target_; }
    const std::string& name() const { return target_.name(); }

private:
    void report(std::error_code error);

    file target_;
    std::string buffer_;
    std::size_t flush_size_;
    std::uint64_t flushed_ = 0;
    bool failed_ = false;
    bool kept_unfinished_ = false;
    std::function<void(std::error_code)> failure_handler_;
};

// Copies all that is left of the input.
void copy_rest(input_file& from, output_file& to);

}  // namespace quintor
