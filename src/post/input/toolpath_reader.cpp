/*
 * Breaks toolpath records into tool-motion records, reading the fields in file order and building
 * the pieces in reverse. ReadIncRecord goes through headers and payloads until one leaves a named
 * record in hand; that one is returned, and those pushed before it come off the shared stack
 * afterwards. Rates, tool radius, plunge clearance and the kind of tool are kept between calls,
 * because later records depend on them. While the second set is active the paired file is read
 * instead, and its records are dropped until its first compensation start.
 */
#include "post/input/toolpath_reader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "platform/fatal.h"
#include "platform/packed.h"

namespace quintor::post {
namespace {

enum record_code {
    rapid = 0,
    linear = 1,
    arc_cw = 2,
    arc_ccw = 3,
    tool_parameters = 4,
    reserved5 = 5,
    reserved6 = 6,
    cutter = 7,
    tool_data = 8,
    lathe_cutter = 9,
    plunge = 11,
    comp_cancel = 40,
    comp_left = 41,
    comp_right = 42,
    cycle_off = 80,
    drill_cycle = 81,
    hole = 82,
    thread = 84,
    rapid5 = 100,
    line5 = 101,
    plunge5 = 111,
    hole5 = 182,
    tool_change = 201,
    multi_on = 202,
    multi_off = 203,
    feed_rate = 204,
    plunge_rate = 205,
    comment = 210,
    inline_text = 211,
    home = 212,
    old_header = 230,
    header = 231  // the low byte of the signature
};

constexpr int signature_high_byte = 0xE6;
constexpr int header_words = 46;
constexpr int oldest_version = 204;
constexpr int current_version = 301;

constexpr int int_bytes = 2;
constexpr int float_bytes = 4;
constexpr int vector_bytes = 3 * float_bytes;
constexpr int reserved_record_bytes = 20;

constexpr unsigned feed_per_rev_flag = 1;
constexpr unsigned surface_speed_flag = 2;
constexpr unsigned millimetre_flags = 0x3C;
constexpr int outside_thread = 1;
constexpr int automatic_threading = 1;
constexpr double spindle_unchanged = -1;
constexpr std::size_t max_comment = 80;

// By the lathe cutter's orientation.
constexpr std::array<int, 8> lathe_styles = {0, 1, 5, 19, 14, 23, 27, 4};

// By the drill cycle's kind.
constexpr std::array cycle_sequences = {
    seq::DRILL, seq::PECK, seq::TAP,  seq::REAM,    seq::BORE,    seq::GROOVE, seq::LTAP,
    seq::none,  seq::none, seq::none, seq::CUSTOM1, seq::CUSTOM2, seq::CUSTOM3};

template <class Entry, std::size_t Count>
Entry entry_or_zero(const std::array<Entry, Count>& table, int index) {
    // std::cmp_less compares the signed index and the unsigned Count by value. An index outside
    // the table gives Entry{}, so an orientation of 8 becomes lathe style 0.
    return index >= 0 && std::cmp_less(index, Count) ? table[index] : Entry{};
}

// Whether a normal is given and leans away from Z by enough to show in the arc's outline.
bool is_tilted(const std::array<float, 3>& normal) {
    constexpr double slack = 1e-3;
    const double lean = std::hypot(normal[0], normal[1]);
    // Only a vector of about unit length counts as a normal. (0.6, 0, 0.8) leans by 0.6 and is
    // tilted; (0, 0, -1) does not lean, and an all-zero vector fails both tests.
    return lean > slack && std::abs(std::hypot(lean, normal[2]) - 1) < slack;
}

// Whatever could end the comment, the line or the program becomes a blank: the rest would be run
// as NC code, or not at all. Many controls take a % for the end of the tape.
std::string comment_line(const machine& m, std::string_view text) {
    // The text is cut before the comment letters go round it, so a long comment still keeps its
    // closing letter.
    std::string inside(text.substr(0, max_comment));
    std::string endings = m.EobText + '%';
    if (m.CommentEnd != no_letter) endings += joined(m.CommentStart, m.CommentEnd);
    // With parentheses as the comment letters, "M6)G0" comes out as "(M6 G0)".
    std::ranges::replace_if(
        inside, [&](char c) { return static_cast<letter>(c) < ' ' || is_one_of(c, endings); }, ' ');
    return joined(m.CommentStart, inside, m.CommentEnd);
}

// As a tool change asks: a positive increment moves the count on by the old step and the new one,
// and becomes the step; a positive first number is the next one written.
void renumber(sequence_numbering& numbering, int first_number, int increment) {
    // The increment goes first because the first number is set back by the new step. From a count
    // of 100 and a step of 10, an increment of 5 gives 115 and a step of 5; a first number of 200
    // then makes the count 195, and 195 + 5 is 200. Zero or less leaves either one alone.
    if (increment > 0) {
        numbering.SeqCurrent += std::int64_t{numbering.SeqIncrement} + increment;
        numbering.SeqIncrement = increment;
    }
    if (first_number > 0) {
        numbering.SeqCurrent = std::int64_t{first_number} - numbering.SeqIncrement;
    }
}

}  // namespace

toolpath_reader::toolpath_reader(post_job& job, toolpath_input& main, toolpath_input* paired,
                                 tmr_stack& stack)
    : job_(job), main_(main), paired_(paired), stack_(stack), in_(main, job.ui) {}

std::optional<tmr> toolpath_reader::ReadIncRecord() {
    const bool paired = job_.second_set_active;
    QUINTOR_ASSERT(!paired || paired_ != nullptr);
    in_.read_from(paired ? *paired_ : main_, !paired);

    bool found = false;
    while (!found && next_header()) {
        // Begins as command::none. A payload without motion, such as the header, leaves it so, and
        // the loop goes on to the next toolpath record.
        record_ = {.paired_count = PairedCount, .record = in_.record_number};
        read_payload();
        found = record_.name != command::none && !seeking_paired_start();
        if (!found) in_.check_length();
    }
    // LastCode still belongs to the record returned before this one, so it must not be updated
    // until after this test. With the two files taking turns, that is the other file's record, and
    // its code must be the same.
    if (paired && (!found || in_.code != in_.LastCode)) {
        job_.ui.ErrorBox("The order of elements in the 2 INC files do not match.");
    }
    if (!found) return std::nullopt;
    if (job_.ui.IncDebug) job_.ui.say('#', record_.paired_count);  // a real brings its blank
    // After a thread, in_ stands at the second of its moves, and it is that record's length which
    // is checked here; read_thread_move has checked the ones before.
    in_.check_length();
    in_.LastCode = in_.code;
    return std::move(record_);
}

bool toolpath_reader::next_header() {
    if (!in_.ReadRecordHeader()) return false;
    if (job_.second_set_active) ++PairedCount;
    in_.IncTrace(LineBreak, "Type: ", IntText(in_.code), "(Size: ", IntText(2 * in_.nwords), ") :");
    job_.ui.trace(job_.second_set_active ? "Aux  " : "     ", "INC Rec Type ", in_.code, "...");
    return true;
}

void toolpath_reader::read_payload() {
    switch (in_.code) {
        case rapid:
        case rapid5: read_rapid(); break;
        case linear:
        case line5: ReadPoint(command::contour); break;
        case plunge:
        case plunge5: ReadPoint(command::plunge); break;
        case arc_cw:
        case arc_ccw: read_arc(); break;
        case tool_parameters:
            for (int i = ref::VAL1; i <= ref::VAL10; ++i) {
                // Pushing before each value but the first leaves the last one in hand to be
                // returned. They come out from VAL10 down, which does no harm as each sets a
                // reference of its own.
                if (i != ref::VAL1) push();
                set(static_cast<ref::index>(i), in_.ReadFloat());
            }
            break;
        case reserved5:
        case reserved6: in_.SkipBytes(reserved_record_bytes); break;
        case cutter:
        case tool_data:
        case lathe_cutter: read_cutter(); break;
        case comp_cancel: ReadPoint(command::outfeed); break;
        case comp_left:
        case comp_right: read_compensation(); break;
        case cycle_off: yield(command::end, job_.CycleNo); break;
        case drill_cycle: read_drill_cycle(); break;
        case hole:
        case hole5: read_hole(); break;
        case thread: read_thread(); break;
        case tool_change: read_tool_change(); break;
        case multi_on:
        case multi_off: break;
        // The toolpath's own rates: a cycle or a thread changes those in force only for a while.
        case feed_rate:
            feed_rate_ = in_.ReadFloat();
            yield(command::frate, feed_rate_, plunge_rate_, feed_per_minute_);
            break;
        case plunge_rate:
            plunge_rate_ = in_.ReadFloat();
            // A plunge rate of 0 stands for the feed rate in force now. After a feed rate of 12 it
            // becomes 12, and a later feed rate record does not change it.
            if (plunge_rate_ == 0) plunge_rate_ = feed_rate_;
            yield(command::prate, feed_rate_, plunge_rate_, feed_per_minute_);
            break;
        case comment:
        case inline_text: read_text(); break;
        case home: in_.SkipBytes(vector_bytes); break;
        case old_header:
        case header: read_header(); break;
        // Passes over the whole payload, whose length is counted in words of two bytes. The record
        // in hand stays without a name, so nothing is returned for it.
        default: in_.IncTrace("UNRECOGNIZED"); in_.SkipBytes(2 * in_.nwords);
    }
    const bool has_tool_axis =
        in_.code == rapid5 || in_.code == line5 || in_.code == plunge5 || in_.code == hole5;
    // The five-axis forms carry the same fields as the plain ones, with a vector behind them that
    // is not used but has to be consumed.
    if (has_tool_axis) in_.SkipBytes(vector_bytes);
}

bool toolpath_reader::has_current_layout() const { return in_.IncVersion >= current_version; }

void toolpath_reader::push() {
    tmr built = std::exchange(record_, {.record = in_.record_number});
    // The record in hand has been replaced by then, so before the paired start a pushed record is
    // simply lost and the shared stack stays untouched.
    if (seeking_paired_start()) return;
    stack_.PushTmr(std::move(built));
    if (job_.second_set_active) ++PairedCount;
}

void toolpath_reader::yield(command name, double x, double y, double z) {
    record_.name = name;
    record_.X = x;
    record_.Y = y;
    record_.Z = z;
}

void toolpath_reader::set(ref::index reference, double value) {
    yield(command::set, reference, value);
}

void toolpath_reader::then_set(ref::index reference, double value) {
    push();
    set(reference, value);
}

void toolpath_reader::ReadPoint(command name) {
    record_.name = name;
    record_.X = in_.ReadFloat();
    record_.Y = in_.ReadFloat();
    record_.Z = in_.ReadFloat();
}

// The header passes for a record: the two bytes of its signature are the code and the length.
void toolpath_reader::read_header() {
    if (in_.nwords != signature_high_byte) {
        job_.ui.ErrorBox(
            joined("Illegal format (signature) in supposed INC file: ", in_.file_name(), " ."));
    }
    // The length byte was part of the signature and says nothing of the size. The header's own is
    // 46 words, or 92 bytes: two for the version, and the 90 skipped below.
    in_.nwords = header_words;
    in_.IncVersion = in_.ReadInt();
    in_.record_number = 0;  // the header is none
    if (in_.IncVersion < oldest_version) {
        job_.ui.ErrorBox("This post-processor will not work with Quintor revisions before 2.04 .");
    }
    in_.SkipBytes(2 * header_words - int_bytes);
}

void toolpath_reader::read_rapid() { ReadPoint(command::position); }

// The code gives the sense seen from the tip of the normal, which in a toolpath that was turned
// over points along -Z. Older lathe toolpaths give that normal to every clockwise arc, so for a
// lathe tool the code alone decides.
command toolpath_reader::arc_sense(const std::array<float, 3>& normal) {
    if (is_tilted(normal)) {
        job_.ui.ErrorBox("An arc outside the XY plane cannot be posted in two axes.");
    }
    // A clockwise code with the normal along -Z gives ccw for a mill and cw for a lathe tool.
    // Without a normal Z is 0, and the code stands.
    const bool turned_over = normal[2] < 0 && !has_lathe_tool_;
    return (in_.code == arc_cw) != turned_over ? command::cw : command::ccw;
}

void toolpath_reader::read_arc() {
    // Braces evaluate their initializers from left to right, so X is read before Y. The arguments
    // of an ordinary call have no such order, so two reads must not share one.
    const point centre{in_.ReadFloat(), in_.ReadFloat()};
    const char* const centre_z = in_.skipped(float_bytes + vector_bytes).data();
    const command sense = arc_sense(unpack<std::array<float, 3>>(centre_z + float_bytes));
    ReadPoint(command::endarc);
    in_.SkipBytes(float_bytes);  // the radius
    // The end point goes onto the stack and the centre stays in hand, so the arc comes out as cw
    // or ccw with its endarc next.
    push();
    yield(sense, centre.h, centre.v);
}

void toolpath_reader::read_cutter() {
    const double corner = in_.ReadFloat();
    tool_radius_ = in_.ReadFloat();
    in_.SkipBytes(2 * float_bytes + 1);  // up to the flags

    // Older files lack the library number, and end with a pad byte in its place.
    if (has_current_layout()) in_.SkipBytes(1);
    has_lathe_tool_ = in_.code == lathe_cutter;
    if (has_lathe_tool_) {
        // The lathe fields begin at byte 18 of the payload in version 301 and at byte 17 in older
        // ones, where the single byte is skipped only after them.
        read_lathe_cutter();
        push();
    }
    if (!has_current_layout()) in_.SkipBytes(1);
    set(ref::CORNER, corner);
    // The radius also outlives this record: the style record of a later tool change repeats it.
    then_set(ref::TOOLRAD, tool_radius_);
    then_set(ref::TOOLDIAM, 2 * tool_radius_);
}

void toolpath_reader::read_lathe_cutter() {
    const int style = entry_or_zero(lathe_styles, in_.ReadInt());
    // The negative Z tells set_references to take Y as the lathe style and to leave the spindle
    // direction as it is.
    yield(command::style, tool_radius_, style, spindle_unchanged);
    push();
    in_.SkipBytes(int_bytes);  // the insert's sides
    yield(command::turret, in_.ReadInt());
    in_.SkipBytes(int_bytes + 2 * float_bytes);  // the clearance, between reserved fields
}

void toolpath_reader::read_compensation() {
    ReadPoint(command::infeed);
    // This must be asked before the push, which would drop the infeed. Once PairedStarted is set,
    // ReadIncRecord accepts the infeed in hand, and it is returned without a side.
    if (seeking_paired_start()) {
        PairedStarted = true;
        return;
    }
    // The side comes out ahead of the infeed, so ref::SIDE is already set when the infeed is
    // dispatched and when the look-ahead from it asks for the side.
    push();
    yield(command::side, in_.code == comp_left ? 1 : -1);
}

void toolpath_reader::read_drill_cycle() {
    const int kind = in_.ReadInt();
    const seq::number sequence = entry_or_zero(cycle_sequences, kind);
    // Kinds 7 to 9 hold seq::none in the table. A kind outside it gives the zero value, so
    // seq::none has to be zero for that to be refused here as well.
    if (sequence == seq::none) job_.ui.ErrorBox(joined("Unknown kind of drill cycle: ", kind, '.'));
    const double dwell = in_.ReadFloat();
    yield(command::cycle, sequence, in_.ReadFloat());
    // Stacked first, the cycle comes out last, after the dwell, the clearances and the bite. The
    // main loop starts the cycle at this record and then accepts only references before a hole or
    // a rapid, so a bite or a clear after it would be an error.
    push();

    in_.SkipBytes(float_bytes);  // the first peck
    yield(command::bite, 0, in_.ReadFloat());
    push();

    const double bore_clearance = in_.ReadFloat();
    in_.SkipBytes(float_bytes);  // the chip-break level
    const double between_holes = in_.ReadFloat();
    // Kept for the holes: in the current layout each sets VCLEAR this far above its own top.
    PlungeClearance = in_.ReadFloat();
    yield(command::clear, bore_clearance, PlungeClearance, between_holes);
    then_set(ref::DWELL, dwell);
}

void toolpath_reader::read_hole() {
    const point hole_at{in_.ReadFloat(), in_.ReadFloat()};
    if (has_current_layout()) {
        const double top = in_.ReadFloat();
        // DEPTH is negative downwards. A top of 2 and a bottom of -3 give -5, the point gets Z 5,
        // and with a plunge clearance of 0.5 VCLEAR becomes 2.5. The three references come out
        // before the point, in time for it.
        const double depth = in_.ReadFloat() - top;
        yield(command::point, hole_at.h, hole_at.v, -depth);
        then_set(ref::DEPTH, depth);
        then_set(ref::VCLEAR, top + PlungeClearance);
        then_set(ref::POINTD, top);
    } else {
        in_.SkipBytes(float_bytes);
        // Older files give the depth as a positive number: 5 becomes a DEPTH of -5 and a Z of 5.
        // VCLEAR stays as the cycle set it.
        const double depth = -in_.ReadFloat();
        yield(command::point, hole_at.h, hole_at.v, -depth);
        then_set(ref::DEPTH, depth);
    }
}

point toolpath_reader::read_thread_move() {
    // The next header replaces the code and length of the record being left, so that record is
    // checked first.
    in_.check_length();
    if (!next_header() || (in_.code != rapid && in_.code != linear)) {
        job_.ui.ErrorBox("THREAD record not followed by movement in INC file!");
    }
    const point move{in_.ReadFloat(), in_.ReadFloat()};
    in_.SkipBytes(float_bytes);
    return move;
}

void toolpath_reader::read_thread() {
    const bool outside = in_.ReadInt() == outside_thread;
    const double depth = in_.ReadFloat();
    const double first_pass = in_.ReadFloat();
    const double least_cut = in_.ReadFloat();
    const double pitch = in_.ReadFloat();
    const double angle = in_.ReadFloat();
    const int spring_passes = in_.ReadInt();
    const int chamfer_threads = in_.ReadInt();
    in_.SkipBytes(4 * float_bytes);  // reserved
    // Built from thread4 back to thread0, so that thread0 is returned and the others follow it in
    // rising order.
    yield(command::thread4, least_cut, spring_passes, pitch);
    push();
    yield(command::thread3, spring_passes, angle, chamfer_threads);
    push();

    // The moves are consumed here as part of the thread and do not come out as rapids or feeds.
    // The first is the start and the second the end.
    const point start = read_thread_move();
    const point end = read_thread_move();
    yield(command::thread2, end.h, end.v, first_pass);
    push();
    yield(command::thread1, start.h, start.v, depth);
    // Set after yield, which leaves the text alone, and before push, which begins a record with an
    // empty one.
    record_.text = outside ? "outside" : "inside";
    push();
    yield(command::thread0, 0, automatic_threading);
}

void toolpath_reader::read_tool_change() {
    const int program = in_.ReadInt();
    const int first_number = in_.ReadInt();
    const int increment = in_.ReadInt();
    renumber(job_.numbering, first_number, increment);

    const int tool = in_.ReadInt();
    const int diameter_offset = in_.ReadInt();
    const int length_offset = in_.ReadInt();
    in_.SkipBytes(int_bytes);
    const int speed = in_.ReadInt();
    const int coolant = in_.ReadInt();
    constexpr int before_flags = int_bytes + vector_bytes;  // the rotary axis and the rapid point
    const char* const rest = in_.skipped(before_flags + 2 * int_bytes).data();
    // The flags lie behind 14 skipped bytes. A value of 6 has bit 1 clear, bit 2 set and one of
    // the millimetre bits set: feed per minute, surface speed, millimetres.
    const unsigned units_flags = unpack<std::uint16_t>(rest + before_flags);
    feed_per_minute_ = (units_flags & feed_per_rev_flag) == 0;

    yield(command::units, (units_flags & millimetre_flags) != 0 ? 1 : 0);
    push();
    // The file gives the diameter offset before the length offset; the record wants them the other
    // way round.
    yield(command::number, tool, length_offset, diameter_offset);
    push();
    yield(command::speed, std::abs(speed), (units_flags & surface_speed_flag) != 0,
          feed_per_minute_);
    push();
    // The sign of the speed is the direction: -1200 gives a speed of 1200 and a Z of 1,
    // counter-clockwise. Z is never negative here, so the Y of 0 is not taken for a lathe style.
    yield(command::style, tool_radius_, 0, speed < 0);
    push();
    yield(command::fluid, coolant);
    // The program number, if there is one, comes out before the rest of the tool change; zero or
    // less leaves the one in force.
    if (program > 0) then_set(ref::PROGRAM, program);
}

void toolpath_reader::read_text() {
    yield(command::mdi, in_.code == inline_text ? 1 : 0);
    record_.text = in_.ReadText();
    // Only a comment is wrapped and has characters blanked. Inline text is meant for the machine
    // and stays as read.
    if (in_.code == comment) record_.text = comment_line(job_.m, record_.text);
}

}  // namespace quintor::post
