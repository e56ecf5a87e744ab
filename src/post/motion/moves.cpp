/*
 * Turns straight moves into blocks: rapids, feeds, plunges, and the infeed and outfeed sequences.
 * Each first brings the machine up to date, either by a tool change that is due or by rewriting
 * the settings that changed since the last one. A feed gets there through mount_tool, which hands
 * a due change to Rapid2, and Rapid2 to TC. TC records its sequence and the settings it wrote, and
 * renew_settings compares against that record later. The noted position and move count are kept
 * even for a move that writes no block.
 */
#include "post/motion/moves.h"

#include <algorithm>
#include <utility>

namespace quintor::post {
namespace {

// H and V may stand on different lines, but both must be there: with one alone, Rapid2 still has
// to make the move.
bool takes_the_tool_to_hv(const sequence& written) {
    bool h = false;
    bool v = false;
    for (const auto& line : written.SeqBody) {
        for (const SeqWord& word : line) {
            h = h || word.refers_to(ref::H);
            v = v || word.refers_to(ref::V);
        }
    }
    return h && v;
}

// The order matters: current_settings puts SpindleOff at index 1, the place of DIRECT.
constexpr std::array<ref::index, 7> tool_setting_references = {
    ref::SPEED, ref::DIRECT, ref::SPEEDTYPE, ref::FEEDTYPE, ref::COOL, ref::LCOMP, ref::DCOMP};

bool is_offset(const SeqWord& word) {
    return word.refers_to(ref::LCOMP) || word.refers_to(ref::DCOMP);
}

}  // namespace

move_writer::tool_settings move_writer::current_settings() const {
    tool_settings settings{};
    std::ranges::transform(tool_setting_references, settings.begin(),
                           [this](int index) { return job_.Value[index]; });
    // At speed 0 a new DIRECT is thus no change, while going from 0 to 500 can make both words
    // due.
    if (job_.Value[ref::SPEED] == 0) settings[1] = job_.m.SpindleOff;  // as <DIRECT> is written
    return settings;
}

void move_writer::renew_settings() {
    const tool_settings now = current_settings();
    if (now == settings_written_) return;
    std::array<bool, tool_setting_references.size()> changed{};
    for (std::size_t i = 0; i < now.size(); ++i) changed[i] = now[i] != settings_written_[i];
    // Recorded even if no word of the change sequence refers to the setting, so such a change is
    // not looked at again.
    settings_written_ = now;

    const auto is_due = [&](const SeqWord& word) {
        for (std::size_t i = 0; i < changed.size(); ++i) {
            if (changed[i] && word.refers_to(tool_setting_references[i])) return true;
        }
        return false;
    };
    blocks.motion_sequence = false;  // like the tool change, these words are written in any case
    // A line whose offset changed comes with its G codes too, which make the control take it.
    for (const auto& line : job_.m.sequences[change_sequence_].SeqBody) {
        const bool new_offset = std::ranges::any_of(
            line, [&](const SeqWord& word) { return is_offset(word) && is_due(word); });
        for (const SeqWord& word : line) {
            // If LCOMP goes from 3 to 4, its line gives the offset word and its hard G words; if
            // just COOL changes, those G words stay out.
            if (is_due(word) || (new_offset && word.hard && word.address == 'G')) {
                blocks.Add(word, sequences.values_at(position()));
            }
        }
        if (blocks.word_count() > 0) blocks.WriteBlock();
    }
    blocks.motion_sequence = true;
}

void move_writer::note_move(point to) {
    // The flag is the index, so each set keeps its own position.
    positions_[job_.second_set_active] = to;
    ++move_count_;
}

void move_writer::force_position() {
    blocks.Force(ref::H);
    blocks.Force(ref::V);
}

bool move_writer::TC(point at) {
    const bool first = sequences.FirstTool;
    if (first) {
        blocks.first_tool = job_.Value[ref::TOOL];
        job_.ui.trace("FirstTool!");
        force_position();
        sequences.DoSequence(seq::STARTCODE, sequences.values_at(at));
    }
    job_.ui.trace("In TC Just before Force: LastH, V: ", blocks.last_position().h,
                  blocks.last_position().v);
    // Forced again, since STARTCODE may have written H and V already.
    force_position();
    blocks.forget_g_code();
    job_.ui.trace("In TC Just before DoSequence: H, V: ", at.h, at.v);
    const int number = first ? seq::FIRSTTOOLCHANGE : seq::TOOLCHANGE;
    sequences.DoSequence(number, sequences.values_at(at));
    change_sequence_ = number;
    settings_written_ = current_settings();
    blocks.forget_g_code();
    blocks.Force(ref::FRATE);
    blocks.loaded_tool = job_.Value[ref::TOOL];
    return takes_the_tool_to_hv(job_.m.sequences[number]);
}

void move_writer::Rapid2(point to) {
    const machine& m = job_.m;
    if (m.HomeUsed) {
        job_.ui.ErrorBox(joined("There is no HOME command in the ", ProductName, " program!"));
    }
    // Noted before the settings are renewed, whose words take their values at position(), now the
    // rapid's end.
    note_move(to);
    // A tool change that does not go to the rapid's point leaves the rapid still to be made.
    if (!tool_change_due()) {
        renew_settings();
    } else if (TC(to)) {
        job_.ui.trace("In Rapid2; Did ToolChange in leiu of Rapid2. ");
        return;
    }
    // Marks where this move's own words begin, for abandon_block if neither axis moves.
    const std::size_t waiting = blocks.word_count();
    blocks.AddV(to.v);
    blocks.AddH(to.h);
    if (!blocks.Moved) {
        blocks.abandon_block(waiting);
        return;
    }
    blocks.Add(m.RapidCode, m.RapidVal);
    job_.ui.trace("Just added ", m.RapidCode, m.RapidVal, " (2)");
    blocks.Add(m.RapidCode2, m.RapidVal2);
    job_.ui.trace("Just added ", m.RapidCode2, m.RapidVal2, " (2)");
    blocks.WriteBlock();
}

void move_writer::mount_tool() {
    if (tool_change_due()) {
        Rapid2(position());
    } else {
        renew_settings();
    }
}

void move_writer::Feed(point to, double d, std::optional<double> rate) {
    const machine& m = job_.m;
    // Must come before note_move: a due change rapids to position(), which has to be the feed's
    // start and not its end.
    mount_tool();
    note_move(to);
    if (blocks.SamePosition(to)) return;
    const word_values values{to, d, rate.value_or(job_.feed_rate())};
    if (m.has(seq::LINECODE)) {
        sequences.DoSequence(seq::LINECODE, values);
        return;
    }
    blocks.give(values);
    const std::size_t waiting = blocks.word_count();
    blocks.AddHV(to);
    if (!blocks.Moved) {
        blocks.abandon_block(waiting);
        return;
    }
    blocks.Add(m.FeedMoveLetter, m.FeedMoveVal);
    blocks.Add(m.FRateLetter, values.rate);
    blocks.WriteBlock();
}

void move_writer::Plunge(point to, double d) {
    mount_tool();
    Feed(to, d, job_.plunge_rate());
}

// A machine without the sequence still has to make the move.
void move_writer::feed_by_sequence(int number, const word_values& values) {
    if (!job_.m.has(number)) {
        // Passes on the point alone, without the vector that infeed adds.
        Feed(values.at);
        return;
    }
    mount_tool();
    note_move(values.at);
    sequences.DoSequence(number, values);
}

void move_writer::infeed(point to) {
    const bool on_the_right = job_.Value[ref::SIDE] == job_.m.DcompRight;
    // A unit vector square to the path, so position() must still be the start. Moving along +H to
    // (5, 2) with the side on the right, the target is (5, 1) and the vector (0, -1); otherwise it
    // is (0, 1).
    const double angle = NormAngle(Direction(position(), to) + (on_the_right ? -HalfPi : HalfPi));
    const point target = PointOnCircle(to, angle, 1);
    job_.ui.trace("Vector of surface: ", ToDegrees(angle));
    job_.ui.trace("\"Target\" point: ", target.h, target.v);
    const std::array<reference_value, 2> vector = {
        {{ref::HVECTOR, target.h - to.h}, {ref::VVECTOR, target.v - to.v}}};
    word_values values = sequences.values_at(to);
    values.more = vector;
    feed_by_sequence(seq::INFEED, values);
}

void move_writer::outfeed(point to) { feed_by_sequence(seq::OUTFEED, sequences.values_at(to)); }

}  // namespace quintor::post
