// One run: the machine, the user, and the references that the main loop sets as the toolpath goes
// by.
#pragma once

#include <optional>

#include "post/console/dialogue.h"
#include "post/format/machine.h"

namespace quintor::post {

// The rates that the toolpath has set, and while a cycle runs, the rate of its holes.
struct feed_rates {
    double feed = 0;
    double plunge = 0;  // 0 for the feed rate
    std::optional<double> holes;
};

struct post_job : job_references {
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
    feed_rates rates;
    bool millimetres = false;  // the toolpath's lengths, as its last tool change says
    std::int64_t record = 0;   // the number of the toolpath record being posted, for messages

    // While the second letter set is active, records come from the paired toolpath and their words
    // join the block that the main toolpath began.
    bool SecondSetEnabled;
    bool second_set_active = false;

    letter HCode() const { return second_set_active ? m.HCode2 : m.HCode; }
    letter VCode() const { return second_set_active ? m.VCode2 : m.VCode; }

    // The rate that feeds a move: that of the holes while a cycle runs, else the toolpath's.
    double feed_rate() const { return rates.holes.value_or(rates.feed); }

    // A plunge without a rate of its own goes at the feed rate.
    double plunge_rate() const {
        if (rates.holes) return *rates.holes;
        return rates.plunge != 0 ? rates.plunge : rates.feed;
    }
};

}  // namespace quintor::post
