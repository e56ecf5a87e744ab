// The free-format parameters of an entity, or of the Global section. There is one reader, so a
// handler reads all its parameters before it translates an entity that they refer to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "iges/reader/dir_reader.h"
#include "iges/reader/iges_file.h"
#include "util/vec3.h"

namespace quintor::iges {

// An empty parameter, and any behind the record delimiter, reads as 0 or as an empty string. One
// that is malformed ends the run, except in the Global section.
class param_reader {
public:
    explicit param_reader(iges_file& source) : source_(source) {}

    // Goes to the first parameter of the Global section and reads the two delimiters.
    void begin_global();
    char parameter_delimiter() const { return parameter_delimiter_; }
    char record_delimiter() const { return record_delimiter_; }

    // Goes to an entity's parameters and passes the first, which must be `type` or 0. When it is
    // not, the complaint goes through parse_error and the result is false.
    bool begin(const dir_entry& de, entity_type type,
               std::string_view complaint = "Can't find parameter data\n");
    bool begin(const dir_entry& de) { return begin(de, de.type); }

    // The same without a complaint, for a look at an entity that is not translated. Until the next
    // begin, a malformed parameter or a record out of place ends the entity's parameters, not the
    // run.
    bool begin_lenient(const dir_entry& de);

    int read_int_param();
    double read_real_param();
    std::string read_string_param();
    vec3 read_point();

    // That many, or fewer when the entity's parameters end first; so a false count costs nothing.
    std::vector<double> read_reals(std::size_t count);

    // Passes a count and that many integers.
    void skip_counted_ints();

    // Of the parameter read last: it was empty; it was malformed; it was the entity's last.
    bool param_defaulted() const { return defaulted_; }
    bool param_malformed() const { return malformed_; }
    bool at_record_end() const { return at_record_end_; }

    // Whether a count of parameters can be believed: it is not negative, and the rest of the file
    // has room for them. To be asked before memory or time is spent on a count.
    bool can_hold(std::int64_t parameters) const;

    // A number too large for its type reads as 0 and is noted here. process_de discards the entity
    // that read it, with all that it wrote.
    bool overflowed() const { return overflowed_; }
    bool exchange_overflowed(bool value) { return std::exchange(overflowed_, value); }

    void parse_error(std::string_view message) { source_.parse_error(message); }

private:
    void seek(section letter, int record);
    bool fetch();
    bool fetch_record();
    bool skip_blanks();
    bool is_delimiter(char c) const { return c == parameter_delimiter_ || c == record_delimiter_; }
    bool begin_field();
    void end_field();
    void pass_overflow();
    std::string read_hollerith();
    void malformed(std::string_view message);

    iges_file& source_;
    section section_ = section::parameter;
    int next_record_ = 1;
    std::string_view rest_;  // of the current record's data
    char parameter_delimiter_ = ',';
    char record_delimiter_ = ';';
    bool at_record_end_ = false;
    bool defaulted_ = false;
    bool malformed_ = false;
    bool overflowed_ = false;
    bool lenient_ = false;
    bool broken_ = false;  // while lenient: nothing more can be read
};

}  // namespace quintor::iges
