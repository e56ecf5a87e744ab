#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/paths.h"
#include "platform/system.h"

namespace quintor {
namespace {

constexpr mode_t read_and_write_for_all = 0666;  // before the user's umask
constexpr int first_private_descriptor = 3;

std::error_code last_error() { return {errno, std::generic_category()}; }

std::error_code error_unless_zero(long result) {
    return result == 0 ? std::error_code{} : last_error();
}

std::error_code output_is_input() {
    struct category : std::error_category {
        const char* name() const noexcept override { return "quintor"; }
        std::string message(int /*code*/) const override { return "It is the input file"; }
    };
    static const category instance;
    return {1, instance};
}

// Repeats step(bytes done) until `size` bytes are done, the file ends or the step fails.
template <class Step>
transfer repeat(std::size_t size, Step step) {
    transfer done;
    while (done.size < size) {
        const ssize_t count = step(done.size);
        if (count == 0) break;
        if (count > 0) {
            done.size += count;
        } else if (errno != EINTR) {
            done.error = last_error();
            break;
        }
    }
    return done;
}

template <class Step>
transfer repeat_write(std::size_t size, Step step) {
    transfer done = repeat(size, step);
    if (done.size < size && !done.error) {
        done.error = std::make_error_code(std::errc::no_space_on_device);
    }
    return done;
}

}  // namespace

file::file(int descriptor, std::string name) : descriptor_(descriptor), name_(std::move(name)) {}

file::file(file&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      name_(std::move(other.name_)),
      removable_(std::exchange(other.removable_, false)) {}

file& file::operator=(file&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    std::swap(name_, other.name_);
    std::swap(removable_, other.removable_);
    return *this;
}

file::~file() { close(); }

opened<file> file::adopt(int descriptor, std::string name) {
    if (descriptor < 0) return {std::move(name), std::nullopt, last_error()};
    return {name, file(descriptor, name), {}};
}

opened<file> file::open(std::string_view name) {
    const std::optional<std::string> found = find_path(name);
    const std::string path = found.value_or(native_path(name));
    if (found && is_directory(path)) {
        return {path, std::nullopt, std::make_error_code(std::errc::is_a_directory)};
    }
    return adopt(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path);
}

opened<file> file::create(std::string_view name, protected_inputs inputs) {
    const std::string path = native_path(name);
    for (const file* input : inputs) {
        if (input != nullptr && input->is_named(path)) {
            return {path, std::nullopt, output_is_input()};
        }
    }
    constexpr int flags = O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
    opened<file> created = adopt(::open(path.c_str(), flags, read_and_write_for_all), path);
    if (created) created->removable_ = true;
    return created;
}

std::error_code file::check_room(std::string_view name, std::uint64_t size) {
    const std::string path = native_path(name);
    struct stat old {};
    const auto wanted = static_cast<off_t>(size);
    if (::stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || old.st_size >= wanted)
        return {};

    opened<file> target = adopt(::open(path.c_str(), O_WRONLY | O_CLOEXEC), path);
    if (!target) return target.error;
    const int error = ::posix_fallocate(target->descriptor_, old.st_size, wanted - old.st_size);
    target->resize(old.st_size);
    return {error, std::generic_category()};
}

opened<file> file::scratch() {
    const auto create_in = [](const std::string& directory) {
        std::string path = join_path(directory, "quintor-XXXXXX");
        const int descriptor = ::mkostemp(path.data(), O_CLOEXEC);
        if (descriptor >= 0) ::unlink(path.c_str());
        return adopt(descriptor, "scratch file");
    };
    opened<file> created = create_in(environment_variable("TMPDIR").value_or("/tmp"));
    if (!created) created = create_in(".");
    return created;
}

file file::standard_stream(standard which) {
    constexpr std::array names = {"standard input", "standard output", "standard error"};
    const int number = static_cast<int>(which);
    return {::fcntl(number, F_DUPFD_CLOEXEC, first_private_descriptor), names.at(number)};
}

transfer file::read_some(std::span<char> bytes) {
    return repeat(1, [&](std::size_t) { return ::read(descriptor_, bytes.data(), bytes.size()); });
}

transfer file::write(std::string_view bytes) {
    return repeat_write(bytes.size(), [&](std::size_t done) {
        return ::write(descriptor_, bytes.data() + done, bytes.size() - done);
    });
}

std::error_code file::seek(std::uint64_t position) {
    const auto offset = static_cast<off_t>(position);
    return ::lseek(descriptor_, offset, SEEK_SET) < 0 ? last_error() : std::error_code{};
}

transfer file::read_at(std::uint64_t position, std::span<char> bytes) const {
    return repeat(bytes.size(), [&](std::size_t done) {
        return ::pread(descriptor_, bytes.data() + done, bytes.size() - done,
                       static_cast<off_t>(position + done));
    });
}

transfer file::write_at(std::uint64_t position, std::string_view bytes) {
    return repeat_write(bytes.size(), [&](std::size_t done) {
        return ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done,
                        static_cast<off_t>(position + done));
    });
}

std::uint64_t file::size() const {
    struct stat status {};
    return ::fstat(descriptor_, &status) == 0 ? status.st_size : 0;
}

std::error_code file::resize(std::uint64_t size) {
    struct stat status {};
    if (::fstat(descriptor_, &status) == 0 && !S_ISREG(status.st_mode)) return {};
    return error_unless_zero(::ftruncate(descriptor_, static_cast<off_t>(size)));
}

std::error_code file::close() {
    if (!is_open()) return {};
    return error_unless_zero(::close(std::exchange(descriptor_, -1)));
}

void file::remove() {
    close();
    struct stat status {};
    if (!std::exchange(removable_, false) || ::lstat(name_.c_str(), &status) != 0) return;
    if (S_ISREG(status.st_mode)) ::unlink(name_.c_str());
}

bool file::is_terminal() const { return ::isatty(descriptor_) == 1; }

bool file::is_named(std::string_view name) const {
    struct stat own {};
    struct stat other {};
    return ::fstat(descriptor_, &own) == 0 && S_ISREG(own.st_mode) &&
           ::stat(native_path(name).c_str(), &other) == 0 && own.st_dev == other.st_dev &&
           own.st_ino == other.st_ino;
}

}  // namespace quintor
