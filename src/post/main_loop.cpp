#include "post/main_loop.h"

#include <chrono>

#include "platform/text.h"
#include "post/dump.h"
#include "post/motion/arcs.h"
#include "post/motion/cycles.h"

namespace quintor::post {
namespace {

constexpr int pause_hertz = 100;

// Takes a record that moves nothing into the references; false for any other.
bool set_references(post_job& job, const tmr& record) {
    const machine& m = job.m;
    auto& Value = job.Value;
    const double feed_type = record.Z == 1 ? m.FeedTypeIpm : m.FeedTypeIpr;
    switch (record.name) {
        case command::bite:
            Value[ref::SBITE] = record.X;
            Value[ref::VBITE] = record.Y;
            return true;
        case command::clear:
            Value[ref::SCLEAR] = record.X;
            Value[ref::VCLEAR] = record.Y;
            job.ClearanceSet = true;
            return true;
        case command::fluid: Value[ref::COOL] = record.X; return true;
        case command::frate:
            Value[ref::FRATE] = record.X;
            Value[ref::PLUNGE] = record.Y;
            Value[ref::FEEDTYPE] = feed_type;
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
        case command::turret: job.SetTechValue(ref::TURRET, record.X); return true;
        default: return false;
    }
}

class main_loop {
public:
    main_loop(post_job& job, input_files& inputs, output_file& nc, double peck_clearance)
        : job_(job),
          inputs_(inputs),
          queue_(job, inputs.toolpath, inputs.paired ? &*inputs.paired : nullptr),
          moves_(job, nc),
          arcs_(job, queue_, moves_),
          cycles_(job, queue_, moves_, peck_clearance) {}

    void run() {
        poll_keyboard();
        while (queue_.NextTmr()) {
            dispatch(queue_.current());
            if (job_.ui.PostDebug) obey(job_.ui.ReadKeyUpper());
            poll_keyboard();
        }
        moves_.sequences.DoSequence(seq::ENDCODE, moves_.position());
        moves_.blocks.finish();
    }

private:
    // `record` is the queue's current one, so it moves on when a writer takes another.
    void dispatch(const tmr& record) {
        switch (record.name) {
            case command::position: moves_.Rapid2(record.at()); break;
            case command::contour: moves_.Feed(record.at()); break;
            case command::plunge: moves_.Plunge(record.at(), record.Z); break;
            case command::infeed: moves_.infeed(record.at()); break;
            case command::outfeed: moves_.outfeed(record.at()); break;
            case command::cw:
            case command::ccw:
                if (!arcs_.DoArc()) moves_.Feed(record.at());
                break;
            case command::cycle: cycles_.start_cycle(); break;
            case command::point: cycles_.DoPoint(); break;
            case command::end: cycles_.end_cycle(); break;
            case command::thread0: cycles_.AutoThread(); break;
            case command::frate:
                set_references(job_, record);
                cycles_.rates_read(record);
                break;
            case command::mdi:
                moves_.blocks.lines.WriteLine(record.text, line_writer::kind::text);
                break;
            default:
                if (set_references(job_, record)) break;
                job_.ui.trace("Command ignored: >", command_name(record.name), "<.");
        }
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
};

}  // namespace

void post_toolpath(post_job& job, input_files& inputs, output_file& nc, double peck_clearance) {
    main_loop(job, inputs, nc, peck_clearance).run();
}

}  // namespace quintor::post
