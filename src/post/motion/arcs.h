// Circular moves: as one block, in pieces or in chords, so that the control cuts the arc that was
// meant from the rounded numbers that it gets.
#pragma once

#include <algorithm>
#include <array>

#include "post/input/queue.h"
#include "post/motion/moves.h"

namespace quintor::post {

class arc_writer {
public:
    arc_writer(post_job& job, tmr_queue& queue, move_writer& moves)
        : job_(job), queue_(queue), moves_(moves), blocks_(moves.blocks) {}

    // Writes the arc whose centre is the current record, and leaves its end the current record.
    // False for an arc that is too small: the caller feeds to its end.
    bool DoArc();

private:
    struct arc {
        turning dir;
        point centre;
        point start;
        point end;
        double d = 0;
        double radius = 0;
        double start_angle = 0;  // ordered: the sweep is their difference
        double end_angle = 0;

        double sweep() const { return std::abs(end_angle - start_angle); }
    };

    // A mirrored turret cuts the mirror image of the arc: the sense is the other one.
    turning written_sense(turning dir) const;
    bool can_write(const arc& a) const;
    int sequence(const arc& a) const {
        return written_sense(a.dir) == clockwise ? seq::CWCODE : seq::CCWCODE;
    }

    arc read_arc();
    void set_centre_values(const arc& a);
    void CdcVector();

    double least_step() const;
    bool ends_may_merge(const arc& a) const;
    point as_written(point p) const;
    letter radius_letter(const arc& a) const;
    int pieces_needed(const arc& a) const;

    void write_chords(const arc& a);
    void write_quadrants(const arc& whole);
    void write_piece(const arc& whole, double from_angle, double to_angle);
    void write_blocks(const arc& a);
    void AddArcCodes(turning dir, const word_values& values);
    void AddCdcWords(const word_values& values);
    void AddCentreWords(const word_values& values);

    double& described(ref::index reference) {
        return std::ranges::find(described_, reference, &reference_value::reference)->value;
    }

    post_job& job_;
    tmr_queue& queue_;
    move_writer& moves_;
    block_writer& blocks_;
    double end_tangent_ = 0;

    // The references that describe the arc in hand, which its words take.
    std::array<reference_value, 10> described_ = {{{ref::HCTR, 0},
                                                   {ref::VCTR, 0},
                                                   {ref::IVAL, 0},
                                                   {ref::JVAL, 0},
                                                   {ref::STARTANG, 0},
                                                   {ref::ENDANG, 0},
                                                   {ref::SWEEP, 0},
                                                   {ref::ARCRAD, 0},
                                                   {ref::HCDC, 0},
                                                   {ref::VCDC, 0}}};
};

}  // namespace quintor::post
