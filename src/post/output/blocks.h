// NC blocks, built word by word: which words are due, and their order on the line.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "post/input/angles.h"
#include "post/output/lines.h"
#include "post/output/words.h"

namespace quintor::post {

class block_writer {
public:
    block_writer(post_job& job, output_file& nc)
        : words(job), lines(job, words, nc), job_(job), m_(job.m) {}

    word_formatter words;
    line_writer lines;

    bool Moved = false;           // an axis word has entered the block
    bool motion_sequence = true;  // false in a setup sequence, which keeps even unchanged words

    // Unless `hard`, the value is the index of a reference. An empty letter adds nothing.
    void Add(letter c, double value, bool hard = true);
    void AddH(double h) { Add(job_.HCode(), h); }
    void AddV(double v) { Add(job_.VCode(), v); }
    void AddHV(point to) {
        AddH(to.h);
        AddV(to.v);
    }

    void WriteBlock();

    // For a block that turns out to have nothing to say: takes back all but the first words.
    std::size_t word_count() const { return Words.size(); }
    void abandon_block(std::size_t words_kept);

    // Writes a block that SWAPCODES still holds back.
    void finish();

    // The next word of H, V or FRATE is written even when it has not changed; that of H or V only
    // while the axes are absolute. forget_g_code does the same for the next G word.
    void Force(ref::index reference);
    void forget_g_code();

    // Whether a move to that point would write no axis word.
    bool SamePosition(point to) const;

private:
    struct word {
        letter address;  // gives its place in the block
        letter printed;
        std::string text;
    };

    void require_format(letter c, double value, bool hard);
    std::optional<double> resolve(int index);
    double coolant_code();
    double compensation_side() const;
    double tool_number(int index);
    bool IsModalG(int code) const;
    bool repeats_g_code(int code);
    void switch_increments(double code);
    void ForceOrDiscard(letter c);
    void enter(letter c, double value, double raw);
    letter on_second_turret(letter c);
    void store(letter address, letter requested, double value);

    bool switch_letter_set();
    void lay_out();
    void place(const word& placed);
    void report_unplaced();
    void write_or_swap(bool captured);
    void report_home();

    post_job& job_;
    const machine& m_;
    std::vector<word> Words;
    std::string line_;

    std::optional<int> last_g_code_;
    std::bitset<index_count> forced_;  // by letter
    double d_rapid_value_ = 0;
    point first_set_last_;  // Last of H and V while the second set is active
    bool swap_capture_ = false;
    std::optional<std::string> swapped_line_;
    bool home_report_ = false;
    point sums_since_home_;
};

}  // namespace quintor::post
