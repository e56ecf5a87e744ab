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

struct stat;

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
    // For reading; the name is looked for as find_path does. A directory is refused. The file is
    // one of the run's inputs from now on, which no output of the run replaces, under any name,
    // until forget_inputs_of_the_run().
    static opened<file> open(std::string_view name);

    // For a file that was opened only to see what it is, such as an earlier output: it is no input
    // of the run, unless another handle holds it as one.
    void forget_as_input();

    // Whether an output is written from its start to its end only, or also read back and patched.
    enum class writing { in_order, anywhere };

    // Empty, for writing and reading. Refused, with nothing changed, when the name leads to one of
    // the inputs or to a file that the run opened for reading, or names a file that could not be
    // written, or to be written anywhere a pipe or a terminal.
    //
    // The file is written aside: a private file beside the target, which a symbolic link name leads
    // to, and which close() puts in place in one step. Until then the earlier file of that name
    // stays as it was, and however the run ends without close(), the private file is removed.
    //
    // Written as it stands, and never replaced, is what is no plain file (a device, a pipe, a
    // socket) and what a name reaches through a link of the system (/dev/stdout, /dev/fd/N,
    // /proc/self/fd/N). A pipe is opened for writing only, so that the run waits for a reader. A
    // file that the process has open already, as the standard output is, is written behind what is
    // in it, so that runs one after another on one standard output follow each other, and one that
    // is opened for appending is appended to.
    static opened<file> create(std::string_view name, protected_inputs inputs,
                               writing order = writing::in_order);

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
    bool can_seek() const;

    // Some file systems report a failed write only here. A file written aside is synced to the
    // disk and then renamed over its target, so that a crash leaves the earlier file or the whole
    // new one; when that fails, the private file is removed.
    std::error_code close();

    // Closes the file without putting it in place: the earlier file of its name stays, and a
    // private file is removed. A device keeps what it was given.
    void remove();

    const std::string& name() const { return name_; }
    int descriptor() const { return descriptor_; }
    bool is_open() const { return descriptor_ >= 0; }
    bool is_terminal() const;
    bool writes_aside() const { return !private_path_.empty(); }

    // Whether a file written under that name would be this one, through links too. A file written
    // aside is also named by the names of the earlier file that it is to replace.
    bool is_named(std::string_view name) const;

private:
    file(int descriptor, std::string name);
    static opened<file> adopt(int descriptor, std::string name);
    static opened<file> take_open_file(int number, const std::string& name, writing order);
    static opened<file> open_as_it_stands(const std::string& path, const struct stat* named,
                                          writing order);
    void forget_private_file();
    void note_extent(std::uint64_t end);

    int descriptor_;
    std::string name_;
    std::string target_;        // written aside: where close() puts the file
    std::string private_path_;  // written aside, and not yet in place or removed
    int private_slot_ = -1;     // in the table from which a deadly signal removes private files

    // A file that the process had open already: where positions count from, the end of what this
    // run wrote, and the process's own descriptor, whose position follows that end.
    std::uint64_t origin_ = 0;
    std::uint64_t extent_ = 0;
    int shared_ = -1;

    bool held_as_input_ = false;
};

// Ends the run's hold on its inputs, so that a next run in the same process may write them.
void forget_inputs_of_the_run();

}  // namespace quintor
