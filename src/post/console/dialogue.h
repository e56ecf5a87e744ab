// The post-processor's side of the console: key prompts, questions, boxes, the I/O check and the
// two traces. Whatever ends the run here ends it with status 1: the NC program is not complete.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "platform/console.h"
#include "post/console/texts.h"

namespace quintor::post {

[[noreturn]] void abort_run();

class dialogue {
public:
    explicit dialogue(console& terminal) : con(terminal) {}

    console& con;
    bool IncDebug = false;      // the toolpath trace
    bool PostDebug = false;     // the post-processor trace
    bool AbortRequest = false;  // the key A was pressed

    // Under a trace, the NC lines are echoed in place of the progress message.
    bool ShowProgress() const { return !IncDebug && !PostDebug; }

    void say(const auto&... pieces) { con.out().write(joined(pieces...)); }
    void say_line(const auto&... pieces) { say(pieces..., '\n'); }
    void trace(const auto&... pieces) {
        if (PostDebug) [[unlikely]] {
            say_line(pieces...);
        }
    }

    // A line on the error stream, for what the user should know but need not confirm.
    void notice(std::string_view message);

    void Beep();
    void ClearLines(int count);

    // NUL at the end of the input.
    char ReadKeyUpper();
    void SetAbort() { AbortRequest = true; }
    void TapAnyKey(std::string_view text = {});

    // Returns unless the user ends the run: true when someone went on, false when nobody was there
    // to answer.
    bool WarningBox(std::string_view message);
    [[noreturn]] void ErrorBox(std::string_view message);

    // Reports a failed file operation, and returns when the user wants it tried again. True when
    // there was no error.
    bool IoCheck(std::string_view name, std::error_code error);

    double NumberQuestion(std::string_view prompt, std::string_view default_answer);
    bool YesNoQuestion(std::string_view prompt, char default_answer);

private:
    void TapAnyKeyAbort(std::string_view text);
    void erase_question();
};

}  // namespace quintor::post
