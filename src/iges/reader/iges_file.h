// An IGES file in its fixed-column ASCII form, as numbered records in five sections.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/console.h"
#include "platform/file.h"
#include "util/heap.h"

namespace quintor::iges {

inline constexpr std::size_t record_columns = 80;
inline constexpr std::size_t data_columns = 72;
inline constexpr std::size_t parameter_columns = 64;

inline constexpr const char* start_section_missing =
    "     WARNING - START SECTION MISSING IN FILE.\n";

enum class section : char {
    start = 'S',
    global = 'G',
    directory = 'D',
    parameter = 'P',
    terminate = 'T'
};

// The number of records in each section.
struct section_counts {
    int start = 0;
    int global = 0;
    int directory = 0;
    int parameter = 0;
};

// The whole number at the front of a field of a record; 0 when there is none.
int field_value(std::string_view field);

class iges_file {
public:
    // Checks the kind of file, and reads and prints its counts. Any error ends the run.
    iges_file(const file& source, guarded_heap& heap, console& con);

    const section_counts& counts() const { return counts_; }

    // How many records lie between this one and the Terminate record, whatever that one claims.
    std::int64_t records_behind(section letter, int number) const;

    // The 80 columns of a section's record, counted from 1. It must say of itself that it is that
    // record, except in the Global section, where nothing is an error. The view lasts until the
    // next record is read; those of the Directory section and the others leave each other alone.
    std::string_view section_record(section letter, int number);

    // The same, but none where section_record would end the run.
    std::optional<std::string_view> find_section_record(section letter, int number);

    // The message, and where in the file the reader is, on the standard error stream.
    void parse_error(std::string_view message);
    [[noreturn]] void fatal_parse_error(std::string_view message);

private:
    struct window {
        std::span<char> bytes;
        std::int64_t start = -1;  // in the file; negative while nothing is loaded
    };
    // The most recently used first. An entity and those that it points to, such as a matrix that
    // many share, may lie far apart.
    using window_set = std::array<window, 4>;

    struct place {
        char letter = 'S';
        int number = 0;
    };

    std::size_t read_at(std::int64_t offset, std::span<char> bytes);
    void iges_file_kind();
    std::int64_t end_of_text();
    void read_terminate_record();
    std::int64_t records_before(section letter) const;
    // None for a record that is not where it should be; that ends the run when `strict`.
    std::optional<std::string_view> checked_record(window_set& windows, std::int64_t offset,
                                                   bool strict);
    std::optional<std::string_view> read_record(section letter, int number, bool strict);

    const file& source_;
    console& con_;
    window_set directory_windows_;
    window_set parameter_windows_;
    int record_length_ = 0;  // with the line end
    std::int64_t terminate_offset_ = 0;
    section_counts counts_;
    place asked_;
    place last_read_;
};

}  // namespace quintor::iges
