/*
 * Turns the words gathered by Add() into one line and hands it to the line writer. WriteBlock()
 * sorts the words by the machine's letter order, empties the list and then writes the line, or
 * holds it back to change places with the next. With a second letter set, the first call during a
 * cycle only switches sets and keeps the words, so the caller must add the second set's words and
 * call again to get the joint line.
 */
#include "post/output/blocks.h"

#include <algorithm>
#include <utility>

namespace quintor::post {

void block_writer::WriteBlock() {
    if (job_.SecondSetEnabled && switch_letter_set()) return;
    lay_out();
    if (job_.ui.PostDebug) report_unplaced();
    Words.clear();
    // The flag is taken before write_or_swap(), whose own Add() calls may set it again.
    const bool captured = std::exchange(swap_capture_, false);
    if (!line_.empty()) write_or_swap(captured);
    Moved = false;
    if (home_report_ && words.IncrementalAxes) report_home();
}

// Keep no more than word_count(), or empty words are added. While words remain, the flags stay, as
// they may belong to them.
void block_writer::abandon_block(std::size_t words_kept) {
    Words.resize(words_kept);
    if (!Words.empty()) return;
    swap_capture_ = false;
    Moved = false;
}

// True when the block is to wait for the words of the second set.
bool block_writer::switch_letter_set() {
    if (job_.second_set_active) {
        // The second set's words have overwritten the position, which has to be that of the first
        // set again.
        position_ = first_set_last_;
        return job_.second_set_active = false;
    }
    first_set_last_ = position_;
    return job_.second_set_active = job_.CycleNo != seq::none;
}

// A word that is on the line loses its address.
void block_writer::lay_out() {
    line_.assign(std::max(m_.LineSpaces, 0), ' ');
    bool each_due = !m_.fixed_columns();
    for (const letter c : m_.Order) {
        // NOLINTNEXTLINE(modernize-loop-convert): the EACH word makes the vector grow
        for (std::size_t i = 0; i < Words.size(); ++i) {
            if (Words[i].address != c) continue;
            // The EACH word comes with the first word placed, so an empty block gets none. It
            // joins the end of the list and is placed only if its letter is the current one or
            // comes later in the order.
            if (std::exchange(each_due, false)) Add(m_.EachLetter, m_.EachValue, m_.EachHard);
            place(Words[i]);
            Words[i].address = no_letter;
        }
    }
    append_piece(line_, m_.Dummy);
}

void block_writer::place(const word& placed) {
    if (!m_.fixed_columns()) {
        append_piece(line_, placed.printed);
        line_ += placed.text;
        if (placed.address == 'G' && placed.printed == '(') line_ += ')';  // closes a comment
        line_ += m_.WordSeparator;
        return;
    }
    if (!put_at_column(line_, m_.formats[placed.address].Column, placed.printed, placed.text)) {
        job_.ui.notice(
            joined("Warning: the ", placed.address, " word covers another in >", line_, "<."));
    }
}

void block_writer::report_unplaced() {
    std::erase_if(Words, [](const word& w) { return w.address == no_letter; });
    if (Words.empty()) return;
    job_.ui.say_line("Buffers = ", Words.size(), "\n\nWords to be processed:");
    for (const word& w : Words) job_.ui.say_line('>', w.address, "< ", w.text);
    job_.ui.ErrorBox("One of the command letters above was unrecognized.");
}

// A captured block changes places with the next one.
void block_writer::write_or_swap(bool captured) {
    if (!captured) lines.WriteLine(line_);
    // If A is held and B is not, B is written, then A. If both are captured, A is written now and
    // B waits in its place.
    if (swapped_line_) {
        finish();
        Add(m_.PostSwapLetter, m_.PostSwapVal);
    }
    if (captured) {
        swapped_line_ = line_;
        Add(m_.SwapLetter, m_.SwapVal);
        last_g_code_ = Round(m_.RapidVal);
    }
    swap_capture_ = false;  // the swap's own words start no other
}

void block_writer::finish() {
    if (swapped_line_) lines.WriteLine(*swapped_line_);
    swapped_line_.reset();
}

void block_writer::report_home() {
    dialogue& ui = job_.ui;
    ui.say_line("\nSince last HOME position, all ", m_.HCode, " values add up to ",
                sums_since_home_.h);
    ui.say_line("All ", m_.VCode, " values add up to ", sums_since_home_.v);
    ui.ReadKeyUpper();
    home_report_ = false;
    sums_since_home_ = {};
    position_ = home_ = {job_.Value[ref::HOMEH], job_.Value[ref::HOMEV]};
    ui.trace("Setting LastH,V to )", position_.h, position_.v);
}

}  // namespace quintor::post
