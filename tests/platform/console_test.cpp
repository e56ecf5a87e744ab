/*
 * Drives the console from a script and from a terminal, and checks what is printed, which status
 * results and whether the terminal gets its mode back. Two small programs serve most of the tests:
 * dialogue asks three questions in turn, and poll_until_escape polls until Escape arrives. The
 * terminal tests wait for a prompt or a mode before they type, since the same keys mean different
 * things in raw and in line mode.
 */
#include <csignal>

#include "platform/signals.h"
#include "support/matchers.h"
#include "support/sandbox.h"
#include "support/terminal_session.h"

namespace quintor::test {
namespace {

int dialogue(const arguments& /*args*/, console& con) {
    con.clear_screen();
    // Column first, then row; the terminal's own sequence has them the other way round, as 7;3.
    con.move_cursor(3, 7);
    con.print("key?");
    con.print("[%d]", con.answer_key());
    con.print("line?");
    con.print("[%s]", con.answer_line().c_str());
    con.print("any?");
    con.print("[%d]", con.read_key().value_or(-1));
    return exit_success;
}

int poll_until_escape(const arguments& /*args*/, console& con) {
    // An empty key also differs from Escape, so the loop starts and goes on while nothing is
    // typed.
    for (std::optional<char> key; key != key_escape;) {
        if ((key = con.poll_key())) con.print("[%d]", *key);
    }
    fatal("stopped\n");
}

TEST(Console, AScriptAnswersInOrderAndItsEndFailsOnlyQuestions) {
    // The first question takes the whole CR LF as one key, 13, so the LF does not become an empty
    // answer to the second.
    EXPECT_EQ(run_in_process(dialogue, {""}, "\r\nsome words\r\nq").out,
              "key?[13]line?[some words]any?[113]");

    // A key question takes only the y and leaves "es" for the line. The script is then at its end,
    // which read_key reports as no key, whereas answer_line in the run below fails without an
    // answer.
    const run_result no_last_key = run_in_process(dialogue, {""}, "yes\n");
    EXPECT_EQ(no_last_key.out, "key?[121]line?[es]any?[-1]");
    EXPECT_EQ(no_last_key.status, 0);
    EXPECT_EQ(run_in_process(dialogue, {""}, "y").status, 1);
}

TEST(Console, PollingTakesNothingFromAScript) {
    console con(file_holding("\x1b"), file_holding(""), file_holding(""));
    EXPECT_EQ(con.poll_key(), std::nullopt);
    EXPECT_EQ(con.read_key(), key_escape);
}

TEST(Console, AnOutputThatCannotBeWrittenFailsTheRun) {
    // /dev/full opens normally and refuses what is written to it. greet returns success all the
    // same, so the failure has to come from run_program.
    console con(file_holding(""), std::move(*file::create("/dev/full", {})), file_holding(""));
    const auto greet = [](const arguments& /*args*/, console& c) {
        c.print("hello\n");
        return exit_success;
    };
    EXPECT_EQ(run_program({""}, con, greet), 1);
    EXPECT_THAT(bytes_of(con.err().target()), StartsWith("Error writing"));
}

TEST(Terminal, KeysAreRawAndLinesAreEdited) {
    terminal_session session(dialogue);
    ASSERT_TRUE(session.wait_for_text("\x1b[2J\x1b[H\x1b[7;3Hkey?") && session.wait_until_raw());
    session.type("y");
    ASSERT_TRUE(session.wait_for_text("[121]line?"));
    // Line mode has to be back before typing, or the delete character would not edit the line.
    while (session.is_raw()) {
    }
    // DEL takes back the x, leaving abc. The literal is split because the c would otherwise be
    // read as another hexadecimal digit.
    session.type(
        "abx\x7f"
        "c\r");
    ASSERT_TRUE(session.wait_for_text("[abc]any?") && session.wait_until_raw());
    session.type("\r");
    EXPECT_EQ(session.finish(), 0);
    EXPECT_THAT(session.screen(), HasSubstr("key?[121]"));
    EXPECT_THAT(session.screen(), EndsWith("any?[13]"));
    EXPECT_FALSE(session.is_raw());
}

TEST(Terminal, AnArrowKeyIsNotEscape) {
    terminal_session session(poll_until_escape);
    ASSERT_TRUE(session.wait_until_raw());
    // Ctrl and the up arrow send several bytes that begin with Escape. They must arrive as the
    // single key 0, followed by x as 120.
    session.type("\x1b[1;5Ax");
    ASSERT_TRUE(session.wait_for_text("[0][120]"));
    session.type("\x1b");
    EXPECT_EQ(session.finish(), 1);
    EXPECT_FALSE(session.is_raw());
}

TEST(Terminal, IsRestoredWhenASignalEndsTheProgram) {
    for (const int signal : {SIGINT, SIGTERM}) {
        terminal_session session(poll_until_escape);
        ASSERT_TRUE(session.wait_until_raw());
        session.send_signal(signal);
        // 128 plus the signal's number is the status a shell reports for such an end, and it
        // differs from the 1 that fatal gives.
        EXPECT_EQ(session.finish(), 128 + signal);
        EXPECT_FALSE(session.is_raw());
    }
}

TEST(Terminal, GuardsTurnCtrlCAndFaultsIntoAnOrderlyEnd) {
    terminal_session session([](const arguments& /*args*/, console& con) {
        const interrupt_guard interrupt;
        const fault_guard faults([&](processor_fault fault) {
            con.print(fault == processor_fault::protection ? "protection" : "other");
        });
        while (!interrupt.interrupted()) con.poll_key();
        con.print("interrupted ");
        // The fault guard prints its word and the run ends with status 1.
        return std::raise(SIGSEGV);
    });
    ASSERT_TRUE(session.wait_until_raw());
    session.type("\x03");
    EXPECT_EQ(session.finish(), 1);
    EXPECT_THAT(session.screen(), EndsWith("interrupted protection"));
    EXPECT_FALSE(session.is_raw());
}

}  // namespace
}  // namespace quintor::test
