// One run: the machine, the user, and the values that the toolpath reader and the output both
// change as the toolpath goes by.
#pragma once

#include "post/console/dialogue.h"
#include "post/format/machine.h"

namespace quintor::post {

struct post_job : tech_values {
    post_job(const machine& description, dialogue& user)
        : m(description),
          ui(user),
          numbering(description.numbering),
          ask_program_number(description.AskAtRun[ref::PROGRAM]),
          SecondSetEnabled(description.SecondSetEnabled) {
        Value[ref::TURRET] = 1;
        Value[ref::SCLEAR] = first_clearance;
        Value[ref::ENDN] = description.SeqNumber4;
    }

    static constexpr double first_clearance = 0.1;

    const machine& m;
    dialogue& ui;

    sequence_numbering numbering;
    bool ask_program_number;
    int CycleNo = seq::none;  // the sequence of the cycle in progress
    bool ClearanceSet = false;

    // While the second letter set is active, records come from the paired toolpath and their words
    // join the block that the main toolpath began.
    bool SecondSetEnabled;
    bool second_set_active = false;

    letter HCode() const { return second_set_active ? m.HCode2 : m.HCode; }
    letter VCode() const { return second_set_active ? m.VCode2 : m.VCode; }

    // A plunge without a rate of its own goes at the feed rate.
    double plunge_rate() const {
        return Value[ref::PLUNGE] != 0 ? Value[ref::PLUNGE] : Value[ref::FRATE];
    }
};

}  // namespace quintor::post
