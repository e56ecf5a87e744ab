// Tool-motion records, the small steps into which the reader breaks a toolpath, and the stack on
// which they wait.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "post/console/dialogue.h"
#include "post/input/angles.h"

namespace quintor::post {

enum class command {
    none,
    position,  // a rapid to X, Y, Z
    contour,   // a feed move; likewise the next three
    plunge,
    infeed,
    outfeed,
    cw,  // X, Y: the centre; an endarc follows
    ccw,
    endarc,
    side,     // X: 1 left, -1 right
    frate,    // X: feed rate; Y: plunge rate; Z: 1 per minute, 0 per revolution
    number,   // X: tool; Y: length offset; Z: diameter offset
    speed,    // X: speed; Y: 1 for a surface speed; Z: as for frate
    style,    // X: tool radius; Y: lathe style when Z is -1; else Z: 1 for counter-clockwise
    fluid,    // X: coolant
    turret,   // X: turret
    clear,    // X: bore clearance; Y: plunge clearance; Z: level between holes
    bite,     // Y: peck increment
    cycle,    // X: sequence; Y: feed rate of its holes, 0 for the feed rate
    point,    // X, Y: a hole; Z: minus DEPTH
    end,      // of a cycle
    thread0,  // the next four follow
    thread1,  // X, Y: start; Z: depth; text: "outside" or "inside"
    thread2,  // X, Y: end; Z: first pass
    thread3,  // X: spring passes; Y: angle; Z: chamfer threads
    thread4,  // X: least cut; Y: spring passes; Z: pitch
    mdi,      // text: one line of the NC program; X: 1 for the machine's, 0 for a comment
    set,      // X: the index of a reference; Y: its value
    prate,    // as frate, for a plunge rate that the toolpath sets
    units     // X: 1 for millimetres, 0 for inches
};

std::string_view command_name(command name);

struct tmr {
    command name = command::none;
    double X = 0;
    double Y = 0;
    double Z = 0;
    double paired_count = 0;  // shown by the traces only
    std::int64_t record = 0;  // the number of the toolpath record, for messages
    std::string text;

    point at() const { return {X, Y}; }
};

// Last in, first out.
class tmr_stack {
public:
    explicit tmr_stack(dialogue& ui) : ui_(ui) {}

    bool empty() const { return records_.empty(); }
    void PushTmr(tmr record);
    tmr PullTmr();

private:
    dialogue& ui_;
    std::vector<tmr> records_;
};

}  // namespace quintor::post
