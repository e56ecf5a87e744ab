#include "platform/file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/paths.h"
#include "platform/signals.h"
#include "platform/system.h"

namespace quintor {
namespace {

constexpr mode_t read_and_write_for_all = 0666;  // before the user's umask
constexpr mode_t permission_bits = 07777;
constexpr int first_private_descriptor = 3;
constexpr int most_links_followed = 40;            // as the system itself follows them
constexpr std::size_t longest_private_stem = 200;  // so that the private name is a name too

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

std::error_code cannot_seek() {
    struct category : std::error_category {
        const char* name() const noexcept override { return "quintor"; }
        std::string message(int /*code*/) const override {
            return "It is a pipe or a terminal, which cannot take a file written out of order";
        }
    };
    static const category instance;
    return {1, instance};
}

// A file by its device, its number and the time of its last change of status, which a new file
// that takes over the number of a removed one does not share.
struct identity {
    dev_t device;
    ino_t number;
    std::int64_t changed;
    bool operator<(const identity& other) const {
        return std::tie(device, number, changed) <
               std::tie(other.device, other.number, other.changed);
    }
};

identity identity_of(const struct stat& status) {
    constexpr std::int64_t nanoseconds = 1'000'000'000;
    return {
        status.st_dev, status.st_ino,
        static_cast<std::int64_t>(status.st_ctim.tv_sec) * nanoseconds + status.st_ctim.tv_nsec};
}

// The files that the run has opened for reading, each with the number of its handles that hold
// it as an input. Every output checks against it, wherever in the program the inputs were opened,
// so it is kept here once rather than handed through every reader on the way.
std::map<identity, int>& inputs_of_the_run() {
    static std::map<identity, int>
        inputs;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
    return inputs;
}

bool is_input_of_the_run(const struct stat& status) {
    return S_ISREG(status.st_mode) && inputs_of_the_run().contains(identity_of(status));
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

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Where the name of an output leads.
struct destination {
    std::string target;        // the file that its chain of links names; it need not exist
    bool system_link = false;  // a link on the way is the system's own view of an open file
    int descriptor = -1;       // that open file is one of this process's own
};

bool on_process_file_system(const std::string& directory) {
    struct statfs system {};
    return ::statfs(directory.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// The number of this process's open file that a link such as /dev/fd/1 or /proc/self/fd/1 is;
// -1 for another process's.
int own_descriptor(const std::string& link) {
    struct stat directory {};
    struct stat own {};
    if (::stat(directory_of(link).c_str(), &directory) != 0 || ::stat("/proc/self/fd", &own) != 0 ||
        directory.st_dev != own.st_dev || directory.st_ino != own.st_ino) {
        return -1;
    }
    const std::string_view number = std::string_view(link).substr(link.rfind('/') + 1);
    int descriptor = 0;
    for (const char digit : number) {
        if (digit < '0' || digit > '9' || descriptor > INT_MAX / 10 - 1) return -1;
        descriptor = descriptor * 10 + (digit - '0');
    }
    return !number.empty() && ::fcntl(descriptor, F_GETFL) >= 0 ? descriptor : -1;
}

// Follows the chain of symbolic links, up to a link of the system's own: what the system shows
// behind it (a file of the process, a pipe) is no name that could be replaced.
destination follow_links(std::string path) {
    for (int followed = 0; followed < most_links_followed; ++followed) {
        std::array<char, PATH_MAX> target{};
        const ssize_t size = ::readlink(path.c_str(), target.data(), target.size());
        if (size < 0 || static_cast<std::size_t>(size) == target.size()) break;
        if (on_process_file_system(directory_of(path))) {
            const int descriptor = own_descriptor(path);
            return {std::move(path), true, descriptor};
        }
        const std::string_view link(target.data(), size);
        const std::size_t slash = path.rfind('/');
        path = link.starts_with('/') || slash == std::string::npos
                   ? std::string(link)
                   : path.substr(0, slash + 1).append(link);
    }
    return {std::move(path)};
}

// A name in the target's directory that no other run can pick: ".NAME.XXXXXX".
std::string private_pattern(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::size_t stem = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, stem) + "." + target.substr(stem, longest_private_stem) + ".XXXXXX";
}

// The permissions of the earlier file, or those that a new file gets.
mode_t permissions_for(const struct stat* earlier) {
    if (earlier != nullptr) return earlier->st_mode & permission_bits;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return read_and_write_for_all & ~mask;
}

// The group is set on its own, as any member of it may, so that a refused owner does not take
// the group with it; the owner only where the writer may give a file away.
void keep_owner_and_group(int descriptor, const struct stat& earlier) {
    struct stat own {};
    if (::fstat(descriptor, &own) != 0) return;
    constexpr auto unchanged = static_cast<uid_t>(-1);
    if (own.st_gid != earlier.st_gid) {
        const int refused = ::fchown(descriptor, unchanged, earlier.st_gid);
        static_cast<void>(refused);  // a group that the writer is no member of
    }
    if (own.st_uid != earlier.st_uid) {
        const int refused = ::fchown(descriptor, earlier.st_uid, unchanged);
        static_cast<void>(refused);  // another user's file becomes the writer's own
    }
}

void sync_directory(const std::string& path) {
    const int directory = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return;
    ::fsync(directory);
    ::close(directory);
}

}  // namespace

file::file(int descriptor, std::string name) : descriptor_(descriptor), name_(std::move(name)) {}

file::file(file&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      name_(std::move(other.name_)),
      target_(std::move(other.target_)),
      private_path_(std::exchange(other.private_path_, {})),
      private_slot_(std::exchange(other.private_slot_, -1)),
      origin_(other.origin_),
      extent_(other.extent_),
      shared_(std::exchange(other.shared_, -1)),
      held_as_input_(std::exchange(other.held_as_input_, false)) {}

file& file::operator=(file&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    std::swap(name_, other.name_);
    std::swap(target_, other.target_);
    std::swap(private_path_, other.private_path_);
    std::swap(private_slot_, other.private_slot_);
    std::swap(origin_, other.origin_);
    std::swap(extent_, other.extent_);
    std::swap(shared_, other.shared_);
    std::swap(held_as_input_, other.held_as_input_);
    return *this;
}

file::~file() {
    if (private_path_.empty()) {
        close();
    } else {
        remove();
    }
}

opened<file> file::adopt(int descriptor, std::string name) {
    if (descriptor < 0) return {std::move(name), std::nullopt, last_error()};
    return {name, file(descriptor, name), {}};
}

// One of the process's own open files, such as the standard output, which a shell may have opened
// on a file for appending, or on which several runs write one after another. Each run writes behind
// what is there: positions count from where the file stood when the run took it.
opened<file> file::take_open_file(int number, const std::string& name, writing order) {
    const int flags = ::fcntl(number, F_GETFL);
    struct stat status {};
    if ((flags & O_ACCMODE) == O_RDONLY || ::fstat(number, &status) != 0) {
        return {name, std::nullopt, std::make_error_code(std::errc::bad_file_descriptor)};
    }
    if (!S_ISREG(status.st_mode)) {
        opened<file> taken =
            adopt(::fcntl(number, F_DUPFD_CLOEXEC, first_private_descriptor), name);
        if (taken && order == writing::anywhere && !taken->can_seek()) {
            return {name, std::nullopt, cannot_seek()};
        }
        return taken;
    }

    // A file of its own on the same one, which can be read and written anywhere whether or not
    // the shell opened it for appending.
    const std::string own = "/proc/self/fd/" + std::to_string(number);
    int descriptor = ::open(own.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0 && errno == EACCES) descriptor = ::open(own.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return {name, std::nullopt, last_error()};
    const bool appending = (flags & O_APPEND) != 0;
    const off_t origin = appending ? status.st_size : ::lseek(number, 0, SEEK_CUR);
    ::lseek(descriptor, origin, SEEK_SET);

    opened<file> taken = adopt(descriptor, name);
    taken->origin_ = static_cast<std::uint64_t>(origin);
    taken->extent_ = taken->origin_;
    // The next run on the standard output starts where this one ended.
    if (!appending) taken->shared_ = ::fcntl(number, F_DUPFD_CLOEXEC, first_private_descriptor);
    return taken;
}

opened<file> file::open(std::string_view name) {
    const std::optional<std::string> found = find_path(name);
    const std::string path = found.value_or(native_path(name));
    if (found && is_directory(path)) {
        return {path, std::nullopt, std::make_error_code(std::errc::is_a_directory)};
    }
    opened<file> opened = adopt(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path);
    struct stat status {};
    // A file without a name is no name's earlier file.
    if (opened && ::fstat(opened->descriptor_, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_nlink > 0) {
        ++inputs_of_the_run()[identity_of(status)];
        opened->held_as_input_ = true;
    }
    return opened;
}

void file::forget_as_input() {
    struct stat status {};
    if (!std::exchange(held_as_input_, false) || ::fstat(descriptor_, &status) != 0) return;
    const auto held = inputs_of_the_run().find(identity_of(status));
    if (held != inputs_of_the_run().end() && --held->second == 0) inputs_of_the_run().erase(held);
}

void forget_inputs_of_the_run() { inputs_of_the_run().clear(); }

// A device, a pipe or what a link of the system shows. A pipe is opened as its writers open it,
// so that the run waits for its reader.
opened<file> file::open_as_it_stands(const std::string& path, const struct stat* named,
                                     writing order) {
    const bool pipe = named != nullptr && (S_ISFIFO(named->st_mode) || S_ISSOCK(named->st_mode));
    if (pipe && order == writing::anywhere) return {path, std::nullopt, cannot_seek()};
    const int flags = (pipe ? O_WRONLY : O_RDWR) | O_CREAT | O_TRUNC | O_CLOEXEC;
    opened<file> opened = adopt(::open(path.c_str(), flags, read_and_write_for_all), path);
    if (opened && order == writing::anywhere && !opened->can_seek()) {
        return {path, std::nullopt, cannot_seek()};
    }
    return opened;
}

opened<file> file::create(std::string_view name, protected_inputs inputs, writing order) {
    const std::string path = native_path(name);
    for (const file* input : inputs) {
        if (input != nullptr && input->is_named(path)) {
            return {path, std::nullopt, output_is_input()};
        }
    }
    destination to = follow_links(path);
    if (to.descriptor >= 0) {
        struct stat open_file {};
        if (::fstat(to.descriptor, &open_file) == 0 && is_input_of_the_run(open_file)) {
            return {path, std::nullopt, output_is_input()};
        }
        return take_open_file(to.descriptor, path, order);
    }
    std::string target = std::move(to.target);
    struct stat named {};
    struct stat earlier {};
    const bool exists = ::stat(path.c_str(), &named) == 0;
    if (!exists && errno != ENOENT) return {path, std::nullopt, last_error()};  // a loop of links
    const bool plain =
        !to.system_link &&
        (!exists || (S_ISREG(named.st_mode) && ::stat(target.c_str(), &earlier) == 0 &&
                     earlier.st_dev == named.st_dev && earlier.st_ino == named.st_ino));
    if (!plain) return open_as_it_stands(path, exists ? &named : nullptr, order);
    if (exists && is_input_of_the_run(earlier)) return {path, std::nullopt, output_is_input()};
    // What opening the earlier file for writing would have refused.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return {path, std::nullopt, last_error()};
    }

    std::string private_path = private_pattern(target);
    int descriptor = -1;
    int slot = -1;
    std::error_code error;
    {
        const deadly_signals_held held;
        descriptor = ::mkostemp(private_path.data(), O_CLOEXEC);
        if (descriptor < 0) error = last_error();
        if (descriptor >= 0) slot = note_private_file(private_path);
    }
    if (descriptor < 0) return {path, std::nullopt, error};
    if (exists) keep_owner_and_group(descriptor, earlier);
    ::fchmod(descriptor,
             permissions_for(exists ? &earlier : nullptr));  // a change of owner clears some

    opened<file> created = adopt(descriptor, path);
    created->target_ = std::move(target);
    created->private_path_ = std::move(private_path);
    created->private_slot_ = slot;
    return created;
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
    const transfer done = repeat_write(bytes.size(), [&](std::size_t written) {
        return ::write(descriptor_, bytes.data() + written, bytes.size() - written);
    });
    if (shared_ >= 0) note_extent(static_cast<std::uint64_t>(::lseek(descriptor_, 0, SEEK_CUR)));
    return done;
}

std::error_code file::seek(std::uint64_t position) {
    const auto offset = static_cast<off_t>(origin_ + position);
    return ::lseek(descriptor_, offset, SEEK_SET) < 0 ? last_error() : std::error_code{};
}

transfer file::read_at(std::uint64_t position, std::span<char> bytes) const {
    return repeat(bytes.size(), [&](std::size_t done) {
        return ::pread(descriptor_, bytes.data() + done, bytes.size() - done,
                       static_cast<off_t>(origin_ + position + done));
    });
}

transfer file::write_at(std::uint64_t position, std::string_view bytes) {
    const transfer done = repeat_write(bytes.size(), [&](std::size_t written) {
        return ::pwrite(descriptor_, bytes.data() + written, bytes.size() - written,
                        static_cast<off_t>(origin_ + position + written));
    });
    if (shared_ >= 0) note_extent(origin_ + position + done.size);
    return done;
}

void file::note_extent(std::uint64_t end) {
    extent_ = std::max(extent_, end);
    ::lseek(shared_, static_cast<off_t>(extent_), SEEK_SET);
}

std::uint64_t file::size() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) return 0;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    return size > origin_ ? size - origin_ : 0;
}

std::error_code file::resize(std::uint64_t size) {
    struct stat status {};
    if (::fstat(descriptor_, &status) == 0 && !S_ISREG(status.st_mode)) return {};
    return error_unless_zero(::ftruncate(descriptor_, static_cast<off_t>(origin_ + size)));
}

bool file::can_seek() const { return ::lseek(descriptor_, 0, SEEK_CUR) >= 0; }

std::error_code file::close() {
    if (shared_ >= 0) ::close(std::exchange(shared_, -1));
    if (!is_open()) return {};
    const int descriptor = std::exchange(descriptor_, -1);
    if (private_path_.empty()) return error_unless_zero(::close(descriptor));

    // The data reaches the disk before the name does, so that no crash leaves an empty file.
    std::error_code error = error_unless_zero(::fdatasync(descriptor));
    const std::error_code closed = error_unless_zero(::close(descriptor));
    if (!error) error = closed;
    // An input that the run opened after this output was created is not replaced either.
    struct stat earlier {};
    if (!error && ::stat(target_.c_str(), &earlier) == 0 && is_input_of_the_run(earlier)) {
        error = output_is_input();
    }
    if (!error) {
        const deadly_signals_held held;
        error = error_unless_zero(::rename(private_path_.c_str(), target_.c_str()));
        if (!error) forget_private_file();
    }
    if (error) {
        remove();
    } else {
        sync_directory(target_);
    }
    return error;
}

void file::remove() {
    if (shared_ >= 0) ::close(std::exchange(shared_, -1));
    if (is_open()) ::close(std::exchange(descriptor_, -1));
    if (private_path_.empty()) return;
    const deadly_signals_held held;
    ::unlink(private_path_.c_str());
    forget_private_file();
}

void file::forget_private_file() {
    quintor::forget_private_file(std::exchange(private_slot_, -1));
    private_path_.clear();
}

bool file::is_terminal() const { return ::isatty(descriptor_) == 1; }

bool file::is_named(std::string_view name) const {
    struct stat own {};
    struct stat other {};
    if (::fstat(descriptor_, &own) != 0 || !S_ISREG(own.st_mode) ||
        ::stat(native_path(name).c_str(), &other) != 0) {
        return false;
    }
    const auto same = [&](const struct stat& one) {
        return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    };
    struct stat earlier {};
    return same(own) ||
           (!private_path_.empty() && ::stat(target_.c_str(), &earlier) == 0 && same(earlier));
}

}  // namespace quintor
