#include "post/main_loop.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/text.h"
#include "post/dump.h"
#include "post/motion/arcs.h"
#include "post/motion/cycles.h"

namespace quintor::post {
namespace {

constexpr int pause_hertz = 100;

// The level at which the tool travels between holes, <RPLANE>, is never below a cycle's own: the
// level between its holes, and the clearance above each of them. A job that drills before any rapid
// has given the level gets it from there.
void raise_clearance(post_job& job, double level) {
    job.Value[ref::RPLANE] = std::max(job.Value[ref::RPLANE], level);
}

// Takes a record that moves nothing into the references; false for any other. The references are
// written here alone.
bool set_references(post_job& job, const tmr& record) {
    const machine& m = job.m;
    auto& Value = job.Value;
    const double feed_type = record.Z == 1 ? m.FeedTypeIpm : m.FeedTypeIpr;
    switch (record.name) {
        case command::set:
            Value[Round(record.X)] = record.Y;
            if (Round(record.X) == ref::PROGRAM) job.ask_program_number = false;
            if (Round(record.X) == ref::VCLEAR) raise_clearance(job, record.Y);
            return true;
        case command::bite:
            Value[ref::SBITE] = record.X;
            Value[ref::VBITE] = record.Y;
            return true;
        case command::clear:
            Value[ref::SCLEAR] = record.X;
            Value[ref::VCLEAR] = record.Y;
            job.ClearanceSet = true;
            raise_clearance(job, record.Z);
            return true;
        case command::fluid: Value[ref::COOL] = record.X; return true;
        case command::frate:
        case command::prate:
            // Inside a cycle, the rates that the toolpath sets hold after it; a feed rate set
            // between two holes feeds the holes after it.
            job.rates.feed = record.X;
            job.rates.plunge = record.Y;
            if (job.rates.holes && record.name == command::frate) job.rates.holes = record.X;
            Value[ref::FEEDTYPE] = feed_type;
            return true;
        case command::cycle:
            // The holes are fed at the cycle's rate, and the moves after it at the toolpath's.
            job.CycleNo = Round(record.X);
            job.rates.holes = record.Y != 0 ? record.Y : job.rates.feed;
            return true;
        case command::number:
            Value[ref::TOOL] = record.X;  // Last keeps the tool in the spindle until the change
            Value[ref::LCOMP] = record.Y;
            Value[ref::DCOMP] = record.Z;
            return true;
        case command::side:
            Value[ref::SIDE] = record.X > 0 ? m.DcompLeft : m.DcompRight;
            return true;
        case command::speed:
            Value[ref::SPEED] = record.X;
            Value[ref::SPEEDTYPE] = record.Y == 1 ? m.SpeedTypeCss : m.SpeedTypeRpm;
            Value[ref::FEEDTYPE] = feed_type;
            return true;
        case command::style:
            Value[ref::TOOLRAD] = record.X;
            if (record.Z < 0) {
                Value[ref::STYLE] = record.Y;
            } else {
                Value[ref::DIRECT] = record.Z == 1 ? m.SpindleCcw : m.SpindleCw;
            }
            return true;
        case command::turret: Value[ref::TURRET] = record.X; return true;
        case command::units: job.millimetres = record.X == 1; return true;
        default: return false;
    }
}

class main_loop {
public:
    main_loop(post_job& job, input_files& inputs, output_file& nc, const run_time_answers& answers)
        : job_(job),
          inputs_(inputs),
          queue_(job, inputs.toolpath, inputs.paired ? &*inputs.paired : nullptr),
          moves_(job, nc),
          arcs_(job, queue_, moves_),
          cycles_(job, queue_, moves_, answers.PeckClearance) {
        const auto& [h, v, d] = answers.last_position;
        const point start = moves_.blocks.last_position();
        moves_.blocks.set_position({h.value_or(start.h), v.value_or(start.v)});
        if (d) moves_.blocks.set_last_d(*d);
    }

    void run() {
        poll_keyboard();
        while (queue_.NextTmr()) {
            job_.record = queue_.current().record;
            dispatch(queue_.current());
            if (job_.ui.PostDebug) obey(job_.ui.ReadKeyUpper());
            poll_keyboard();
        }
        check_cycle_start(tmr{});
        moves_.sequences.DoSequence(seq::ENDCODE, moves_.sequences.values_at(moves_.position()));
        moves_.blocks.finish();
    }

private:
    // `record` is the queue's current one, so it moves on when a writer takes another.
    // A cycle begins with a hole or a rapid; the references of a hole may come first.
    void check_cycle_start(const tmr& record) {
        if (!cycle_started_ || record.name == command::set) return;
        cycle_started_ = false;
        if (record.name != command::point && record.name != command::position) {
            job_.ui.ErrorBox(joined("Cycle followed by >", command_name(record.name), "<."));
        }
    }

    void dispatch(const tmr& record) {
        check_cycle_start(record);
        switch (record.name) {
            case command::position:
                if (!std::exchange(job_.ClearanceSet, true)) {
                    job_.Value[ref::RPLANE] = job_.Value[ref::VCLEAR] = record.Z;
                }
                moves_.Rapid2(record.at());
                break;
            case command::contour: moves_.Feed(record.at()); break;
            case command::plunge: moves_.Plunge(record.at(), record.Z); break;
            case command::infeed:
                job_.Value[ref::SCLEAR] = distance(moves_.blocks.last_position(), record.at());
                moves_.infeed(record.at());
                break;
            case command::outfeed: moves_.outfeed(record.at()); break;
            case command::cw:
            case command::ccw:
                if (!arcs_.DoArc()) moves_.Feed(record.at());
                break;
            case command::cycle:
                set_references(job_, record);
                cycles_.start_cycle();
                cycle_started_ = true;
                break;
            case command::point: cycles_.DoPoint(); break;
            case command::end:
                cycles_.end_cycle();
                job_.CycleNo = seq::none;
                job_.rates.holes.reset();
                break;
            case command::thread0: cycles_.AutoThread(); break;
            case command::mdi: pass_text(record); break;
            case command::number:
                set_references(job_, record);
                tool_record_read_ = true;
                break;
            default:
                if (set_references(job_, record)) break;
                job_.ui.trace("Command ignored: >", command_name(record.name), "<.");
        }
    }

    // Text for the machine comes out in the order of its records, so a tool change that a record
    // before it asked for is written first. Postgen does not read the text: the next move restates
    // its motion code and, where the axes are absolute, its axis words.
    void pass_text(const tmr& record) {
        const bool for_machine = record.X == 1;
        if (for_machine && tool_record_read_ && moves_.tool_change_due()) moves_.mount_tool();
        moves_.blocks.lines.WriteLine(record.text, line_writer::kind::text);
        if (!for_machine) return;
        moves_.blocks.forget_g_code();
        moves_.blocks.Force(ref::H);
        moves_.blocks.Force(ref::V);
    }

    // False for a key without a meaning.
    bool obey(char key) {
        if (key == 'Q') abort_run();
        if (key == 'T') DumpTmr(job_, queue_, inputs_);
        if (key == 'A') job_.ui.SetAbort();
        return key == 'A';
    }

    // Any key without a meaning pauses the run until the next one.
    void poll_keyboard() {
        console& con = job_.ui.con;
        const std::optional<char> key = con.poll_key();
        if (!key || obey(to_upper(*key))) return;
        con.tone(pause_hertz, std::chrono::milliseconds::zero());
        con.read_key();
    }

    post_job& job_;
    const input_files& inputs_;
    tmr_queue queue_;
    move_writer moves_;
    arc_writer arcs_;
    cycle_writer cycles_;
    // The next record other than a reference must be a hole or a rapid.
    bool cycle_started_ = false;
    bool tool_record_read_ = false;  // since the start: a tool change may be due at a text
};

}  // namespace

void post_toolpath(post_job& job, input_files& inputs, output_file& nc,
                   const run_time_answers& answers) {
    main_loop(job, inputs, nc, answers).run();
}

}  // namespace quintor::post
