// The fields of a toolpath file's records, read in order, counted and traced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/streams.h"
#include "post/console/dialogue.h"

namespace quintor::post {

struct toolpath_input {
    std::string name;  // as the user gave it
    input_file file;
};

class field_reader {
public:
    field_reader(toolpath_input& input, dialogue& ui) : input_(&input), ui_(ui) {}

    int code = 0;  // of the current record, like the next two
    int nwords = 0;
    int Consumed = 0;
    int LastCode = 0;                // of the last record that gave a command
    std::int64_t record_number = 0;  // of the current record, counted from 1 behind the header
    int IncVersion = 204;

    // Only while the main toolpath is read does a request to abort count.
    void read_from(toolpath_input& input, bool is_main) {
        input_ = &input;
        is_main_ = is_main;
    }
    const std::string& file_name() const { return input_->name; }

    // False at the end of the file. A file that ends anywhere else ends the run.
    bool ReadRecordHeader();
    double ReadFloat();
    int ReadInt();
    void SkipBytes(int count);
    std::string ReadText();

    // As SkipBytes, for a caller that only wants a look at them.
    std::string_view skipped(int count);

    void check_length();
    [[noreturn]] void corrupt(std::string_view reason);

    // The toolpath trace: the pieces and a blank.
    void IncTrace(const auto&... pieces) {
        if (ui_.IncDebug) [[unlikely]] {
            ui_.say(pieces..., ' ');
        }
    }

private:
    std::string_view take(int count);
    void honour_abort_request();

    toolpath_input* input_;
    dialogue& ui_;
    bool is_main_ = true;
};

}  // namespace quintor::post
