// The last step of an NC line: its sequence number, the REPLACE phrases, and its way into the file.
#pragma once

#include <string>
#include <string_view>

#include "platform/streams.h"
#include "post/output/words.h"

namespace quintor::post {

// In a line of fixed columns: the printed letter goes to `column`, which counts from 1, and the
// number behind it. False when that covers other text.
bool put_at_column(std::string& line, int column, letter printed, std::string_view number);

class line_writer {
public:
    line_writer(post_job& job, word_formatter& words, output_file& nc)
        : job_(job), words_(words), nc_(nc) {}

    // A comment or an inline text knows nothing of fixed columns.
    enum class kind { block, text };

    // One whole line, with its end.
    void WriteLine(std::string_view text, kind what = kind::block);

    std::int64_t next_sequence_number();

private:
    void number_line(kind what);
    void replace_phrases();
    void EndLine();

    post_job& job_;
    word_formatter& words_;
    output_file& nc_;
    std::string line_;
};

}  // namespace quintor::post
