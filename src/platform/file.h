// An open file of the operating system: unbuffered, and every failure a return value. Most code
// wants the buffered streams of streams.h on top of it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace quintor {

// The outcome of opening a file by name.
template <class File>
struct opened {
    std::string name;  // as found, or as tried last
    std::optional<File> handle;
    std::error_code error;  // why there is no handle

    explicit operator bool() const { return handle.has_value(); }
    File& operator*() { return *handle; }
    File* operator->() { return &*handle; }
};

// How many bytes a read or write moved before it ended or failed.
struct transfer {
    std::size_t size = 0;
    std::error_code error;
};

class file;

// The files that a run reads, and that none of its outputs may therefore be.
using protected_inputs = std::initializer_list<const file*>;

class file {
public:
    // For reading; the name is looked for as find_path does. A directory is refused.
    static opened<file> open(std::string_view name);

    // Empty, for writing and reading. Refused, with nothing changed, when the name leads to one of
    // the inputs.
    static opened<file> create(std::string_view name, protected_inputs inputs);

    // Whether the file of this name, if there is one, could grow to `size` bytes: to be asked
    // before `create` empties a file that must not be lost for nothing. Its bytes stay as they are.
    static std::error_code check_room(std::string_view name, std::uint64_t size);

    // A file without a name: no other run can meet it, and it vanishes however the program ends.
    static opened<file> scratch();

    // A handle of its own on the standard input, output or error stream.
    enum class standard { input, output, error };
    static file standard_stream(standard which);

    file(file&& other) noexcept;
    file& operator=(file&& other) noexcept;
    ~file();

    // The next bytes, as many as are there; none at the end of the file.
    transfer read_some(std::span<char> bytes);
    transfer write(std::string_view bytes);
    std::error_code seek(std::uint64_t position);

    // These leave the position of read_some and write alone. Only the end makes a read short.
    transfer read_at(std::uint64_t position, std::span<char> bytes) const;
    transfer write_at(std::uint64_t position, std::string_view bytes);

    std::uint64_t size() const;
    std::error_code resize(std::uint64_t size);

    // Some file systems report a failed write only here.
    std::error_code close();

    // Closes the file and takes it out of its directory. A device stays.
    void remove();

    const std::string& name() const { return name_; }
    int descriptor() const { return descriptor_; }
    bool is_open() const { return descriptor_ >= 0; }
    bool is_terminal() const;

    // Whether a file written under that name would be this one, through links too.
    bool is_named(std::string_view name) const;

private:
    file(int descriptor, std::string name);
    static opened<file> adopt(int descriptor, std::string name);

    int descriptor_;
    std::string name_;
    bool removable_ = false;  // made by create, so name_ is its path
};

}  // namespace quintor
