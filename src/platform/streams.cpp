#include "platform/streams.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/fatal.h"
#include "platform/text.h"

namespace quintor {
namespace {

constexpr std::size_t block_size = 64 * 1024;

template <class Stream>
opened<Stream> buffered(opened<file> plain) {
    opened<Stream> stream{plain.name, std::nullopt, plain.error};
    if (plain) stream.handle.emplace(std::move(*plain));
    return stream;
}

void check_read(const file& source, std::error_code error) {
    if (error) fatal("Error reading %s: %s\n", source.name().c_str(), error.message().c_str());
}

// Whether a text whose first line end is a lone CR has more such line ends than LFs, up to its
// Ctrl-Z, in `rest`, which follows that first line end; a run of CRs counts once.
bool has_more_lone_crs(std::string_view rest) {
    const std::string_view text = rest.substr(0, rest.find(ctrl_z));
    std::ptrdiff_t balance = 1;  // the first line end
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            --balance;
        } else if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\r')) {
            if (i + 1 == text.size() || text[i + 1] != '\n') ++balance;
        }
    }
    return balance > 0;
}

}  // namespace

std::size_t memory_source::read(std::span<char> bytes) {
    const std::size_t size = rest_.copy(bytes.data(), bytes.size());
    rest_.remove_prefix(size);
    return size;
}

opened<input_file> input_file::open(std::string_view name) {
    return buffered<input_file>(file::open(name));
}

input_file::input_file(file source) : source_(std::move(source)) {}

void input_file::fill(std::size_t size) {
    if (next_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + next_, end_ - next_);
        buffer_position_ += next_;
        end_ -= std::exchange(next_, 0);
    }
    while (end_ < size) {
        // The buffer grows with the bytes that arrive, never with the size that was asked for.
        if (end_ == buffer_.size()) buffer_.resize(std::max(block_size, 2 * end_));
        const transfer done = source_.read_some(std::span(buffer_).subspan(end_));
        if (done.error && !failure_message_.empty()) exit_program(exit_failure, failure_message_);
        check_read(source_, done.error);
        if (done.size == 0) return;
        end_ += done.size;
    }
}

std::string_view input_file::take_block() { return at_end() ? "" : take(end_ - next_); }

std::size_t input_file::read(std::span<char> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::string_view piece = take(std::min(bytes.size() - done, block_size));
        if (piece.empty()) break;
        done += piece.copy(bytes.data() + done, piece.size());
    }
    return done;
}

// A text's first line end says how all its lines end: a run of CRs before an LF is CR LF (doubled
// CRs are a common fault of copied files) and a run before any other byte, or the text's end, is an
// old Macintosh's CR alone. A lone CR may also stand within a line of a text of LFs, as in a
// comment: where the first line end is one, the line ends of the text at hand decide, a lone CR
// against an LF. Only as much of the text is read as the first line end takes, so that an answer
// from a pipe is not waited for.
bool input_file::ends_lines_with_cr() {
    std::size_t searched = 0;
    for (;;) {
        const std::string_view unread(buffer_.data() + next_, end_ - next_);
        const std::size_t first = unread.find_first_of("\r\n", searched);
        if (first != std::string_view::npos) {
            const std::size_t after = unread.find_first_not_of('\r', first);
            if (after != std::string_view::npos) {
                return unread[after] != '\n' && has_more_lone_crs(unread.substr(after));
            }
        }
        searched = first == std::string_view::npos ? unread.size() : first;
        fill(unread.size() + 1);
        if (end_ - next_ == unread.size()) return first != std::string_view::npos;
    }
}

std::optional<std::string_view> input_file::read_line() {
    if (line_end_ != '\n') [[unlikely]] {
        if (line_end_ == '\0') line_end_ = ends_lines_with_cr() ? '\r' : '\n';
        // A CR LF in a text of CRs is one line end too.
        if (after_cr_ && peek(1) == "\n") ++next_;
    }
    std::string_view unread(buffer_.data() + next_, end_ - next_);
    std::size_t length = unread.find(line_end_);
    while (length == std::string_view::npos) {
        const std::size_t searched = unread.size();
        fill(searched + 1);
        unread = {buffer_.data() + next_, end_ - next_};
        length = unread.size() > searched ? unread.find(line_end_, searched) : searched;
    }
    // A Ctrl-Z is never passed, so that every later call meets it again.
    std::string_view line = unread.substr(0, length);
    line = line.substr(0, line.find(ctrl_z));
    const bool has_line_end = line.size() == length && length < unread.size();
    if (line.empty() && !has_line_end) return std::nullopt;
    next_ += line.size() + (has_line_end ? 1 : 0);
    after_cr_ = has_line_end;  // consulted only where CR ends the lines, so no line ends with one
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

std::string input_file::read_text() {
    std::string text;
    while (const auto line = read_line()) text.append(*line) += '\n';
    return text;
}

void input_file::seek(std::uint64_t position) {
    if (position >= buffer_position_ && position <= buffer_position_ + end_) {
        next_ = position - buffer_position_;
        return;
    }
    check_read(source_, source_.seek(position));
    buffer_position_ = position;
    next_ = end_ = 0;
    after_cr_ = false;
}

opened<output_file> output_file::create(std::string_view name, protected_inputs inputs) {
    return buffered<output_file>(file::create(name, inputs));
}

output_file output_file::scratch() {
    opened<file> created = file::scratch();
    if (!created) {
        fatal("Error opening %s: %s\n", created.name.c_str(), created.error.message().c_str());
    }
    return output_file(std::move(*created));
}

// A person at a terminal sees each text at once.
output_file::output_file(file target)
    : target_(std::move(target)), flush_size_(target_.is_terminal() ? 1 : block_size) {}

output_file::~output_file() {
    if (!target_.is_open() || failed_) return;  // a private file goes with its file
    if (!target_.writes_aside()) {
        target_.write(buffer_);  // a stream or a device keeps what it was given
    } else if (kept_unfinished_ && !target_.write(buffer_).error) {
        target_.close();
    }
}

void output_file::print(const char* format, ...) {
    va_list values;
    va_start(values, format);
    print_values(format, values);
    va_end(values);
}

void output_file::print_values(const char* format, va_list values) {
    append_formatted(buffer_, format, values);
    if (buffer_.size() >= flush_size_) flush();
}

void output_file::write_at(std::uint64_t position, std::string_view bytes) {
    QUINTOR_ASSERT(position + bytes.size() <= this->position());
    if (position >= flushed_) {
        buffer_.replace(position - flushed_, bytes.size(), bytes);
        return;
    }
    flush();
    while (const std::error_code error = target_.write_at(position, bytes).error) report(error);
}

void output_file::flush() {
    if (failed_) buffer_.clear();
    while (!buffer_.empty()) {
        const transfer done = target_.write(buffer_);
        flushed_ += done.size;
        buffer_.erase(0, done.size);
        if (done.error) report(done.error);
    }
}

void output_file::close() {
    flush();
    if (const std::error_code error = target_.close()) {
        failure_handler_ = nullptr;  // a close cannot be tried again
        report(error);
    }
}

void output_file::discard() {
    buffer_.clear();
    target_.remove();
}

input_file output_file::reopen() && {
    flush();
    check_read(target_, target_.seek(0));
    return input_file(std::move(target_));
}

void output_file::on_failure(std::function<void(std::error_code)> handler) {
    failure_handler_ = std::move(handler);
}

void output_file::report(std::error_code error) {
    failed_ = true;
    if (!failure_handler_) fatal("Error writing %s: %s\n", name().c_str(), error.message().c_str());
    failure_handler_(error);
    failed_ = false;
}

void copy_rest(input_file& from, output_file& to) {
    while (!from.at_end()) to.write(from.take_block());
}

}  // namespace quintor
