// NC blocks, built word by word: which words are due, and their order on the line.
#pragma once

#include <bitset>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "post/input/angles.h"
#include "post/output/lines.h"
#include "post/output/words.h"

namespace quintor::post {

// A reference's value that the move or the cycle being written hands to its words.
struct reference_value {
    ref::index reference;
    double value;
};

// What a sequence's or a move's words take for <H>, <V>, <D> and <FRATE>, and for the references in
// `more`; any other reference is the job's. `of_arc`: the angles describe an arc.
struct word_values {
    point at;
    double d = 0;
    double rate = 0;
    std::span<const reference_value> more;
    bool of_arc = false;
};

class block_writer {
public:
    block_writer(post_job& job, output_file& nc)
        : words(job), lines(job, words, nc), job_(job), m_(job.m) {}

    word_formatter words;
    line_writer lines;

    bool Moved = false;           // an axis word has entered the block
    bool motion_sequence = true;  // false in a setup sequence, which keeps even unchanged words

    // Unless `hard`, the value is the index of a reference, which takes the values last given. An
    // empty letter adds nothing.
    void Add(letter c, double value, bool hard = true);

    // A word of a sequence, whose references take the given values.
    void Add(const SeqWord& sequence_word, const word_values& values);

    // The values that the words of the block in hand take, without a `more`.
    void give(const word_values& values) { given_ = {values.at, values.d, values.rate, {}, false}; }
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

    // The next word of the letter is written even when it has not changed.
    void force_letter(letter c) {
        if (c != no_letter) forced_[c] = true;
    }

    // Whether a move to that point would write no axis word.
    bool SamePosition(point to) const;

    // Where the program has taken the tool: the axis values last written (<LASTH>, <LASTV>,
    // <LASTD>), unless a cycle of the control's has taken it elsewhere since.
    point last_position() const { return position_; }
    double last_d() const { return last_d_; }
    void set_position(point at) { position_ = at; }
    void set_last_d(double d) { last_d_ = d; }

    // The tool that the program has loaded, and the first one.
    double loaded_tool = 0;
    double first_tool = 0;

private:
    struct word {
        letter address;  // gives its place in the block
        letter printed;
        std::string text;
    };

    void require_format(letter c, double value, bool hard);
    std::optional<double> resolve(int index, letter c);
    double mirrored(int index, double value, letter c) const;
    double coolant_code();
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
    word_values given_;
    point position_;
    double last_d_ = 0;
    double last_rotary_ = 0;
    point home_;
    std::optional<double> asked_program_;
    point first_set_last_;  // the position of the first set while the second set is active
    bool swap_capture_ = false;
    std::optional<std::string> swapped_line_;
    bool home_report_ = false;
    point sums_since_home_;
};

}  // namespace quintor::post
