#include "post/motion/arcs.h"

#include <algorithm>
#include <limits>
#include <numbers>

namespace quintor::post {
namespace {

// Below this sine of half a corner's angle, the compensation vector is not lengthened.
constexpr double least_corner_sine = 0.001;

// Beyond this sweep, a radius fixes the centre ever more loosely.
constexpr double well_conditioned_sweep = full_turn / 3;

constexpr double least_chord_angle = 1e-5;

// Rounding the start, the end and twice the centre to the last digit, by up to half a step along
// each axis, can part the distances of start and end from the centre by this many steps. An arc
// whose ends are further apart was never on one circle.
constexpr double off_circle_steps = 2 * std::numbers::sqrt2;

// The toolpath's own numbers may be rounded to a thousandth of its unit, as those of a CL file or
// of a program read back are: the start, the end and the centre each by up to half of it along each
// axis, which parts the two distances by as many thousandths as the words' rounding parts them by
// steps. The band is never narrower than half a thousandth of an inch.
constexpr double toolpath_step = 0.001;
constexpr double least_toolpath_band_inches = 0.0005;
constexpr double millimetres_per_inch = 25.4;
constexpr double angle_noise = 1e-6;

// Two ends that only the rounding of the toolpath's single-precision numbers can have parted.
bool is_closed(point end, double radius, double angle_between) {
    constexpr double largest_gap = 1e-6;
    const double size = std::max({std::abs(end.h), std::abs(end.v), radius});
    const double gap = radius * std::abs(std::remainder(angle_between, full_turn));
    return gap <= std::min(size * std::numeric_limits<float>::epsilon(), largest_gap);
}

bool fixes_centre(const SeqWord& word) {
    constexpr std::array references = {ref::IVAL,     ref::JVAL,   ref::HCTR, ref::VCTR,
                                       ref::STARTANG, ref::ENDANG, ref::SWEEP};
    return std::ranges::any_of(references, [&word](int index) { return word.refers_to(index); });
}

}  // namespace

bool arc_writer::DoArc() {
    moves_.mount_tool();
    const std::int64_t record = queue_.current().record;
    const arc a = read_arc();
    const double start_radius = distance(a.centre, a.start);
    const double rounding =
        std::max(off_circle_steps * toolpath_step,
                 least_toolpath_band_inches * (job_.millimetres ? millimetres_per_inch : 1));
    if (std::abs(start_radius - a.radius) > std::max(off_circle_steps * least_step(), rounding)) {
        job_.ui.ErrorBox(joined("The arc of record ", record,
                                " does not start on its circle: ", ShortText(start_radius),
                                " from its centre, and ends ", ShortText(a.radius), " from it."));
    }
    if (a.radius < job_.m.MinRad || a.radius < least_step()) return false;
    if (a.sweep() < half_turn && ends_may_merge(a)) return false;

    if (a.radius <= job_.m.MaxRad && !can_write(a)) {
        const std::string_view sense = written_sense(a.dir) == clockwise ? "CW" : "CCW";
        job_.ui.ErrorBox(joined("The machine has no ", sense, " line or ", sense,
                                "CODE sequence for the arc of record ", record, '.'));
    }
    if (a.radius > job_.m.MaxRad) {
        write_chords(a);
    } else if (job_.m.ByQuadrants) {
        write_quadrants(a);
    } else if (const int count = pieces_needed(a); count == 1) {
        write_blocks(a);
    } else {
        for (int piece = 0; piece < count; ++piece) {
            write_piece(a, std::lerp(a.start_angle, a.end_angle, piece / double(count)),
                        std::lerp(a.start_angle, a.end_angle, (piece + 1) / double(count)));
        }
    }
    return true;
}

arc_writer::arc arc_writer::read_arc() {
    const tmr& centre = queue_.current();
    arc a{centre.name == command::cw ? clockwise : counter_clockwise, centre.at(),
          moves_.position()};
    described(ref::HCTR) = a.centre.h;
    described(ref::VCTR) = a.centre.v;
    set_centre_values(a);
    job_.ui.trace("I,JVals: ", described(ref::IVAL), described(ref::JVAL));

    queue_.NextTmr();
    const tmr& end = queue_.current();
    if (end.name != command::endarc) {
        job_.ui.ErrorBox(joined(command_name(end.name), " found after CW or CCW."));
    }
    a.end = end.at();
    a.d = end.Z;
    job_.ui.trace("ENd point: ", a.end.h, a.end.v);

    a.start_angle = Direction(a.centre, a.start);
    a.end_angle = Direction(a.centre, a.end);
    a.radius = distance(a.centre, a.end);
    end_tangent_ = a.end_angle + int{a.dir} * HalfPi;
    if (job_.m.CdcGiven) CdcVector();
    described(ref::STARTANG) = ToDegrees(a.start_angle);
    described(ref::ENDANG) = ToDegrees(a.end_angle);

    if (is_closed(a.end, a.radius, a.end_angle - a.start_angle)) a.end_angle = a.start_angle;
    ArcSweepFix(a.start_angle, a.end_angle, a.dir, 0);
    described(ref::SWEEP) = ToDegrees(a.end_angle - a.start_angle);
    described(ref::ARCRAD) = a.radius;
    job_.ui.trace("Radius = ", a.radius);
    return a;
}

void arc_writer::set_centre_values(const arc& a) {
    const point origin = job_.m.CtrIncremental ? a.start : point{};
    described(ref::IVAL) = a.centre.h - origin.h;
    described(ref::JVAL) = a.centre.v - origin.v;
}

// From the corner at the arc's end to where the centre of a cutter of unit radius stands.
void arc_writer::CdcVector() {
    const bool on_the_right = job_.Value[ref::SIDE] == job_.m.DcompRight;

    // A whole turn between the two angles would put their middle on the wrong side of the corner.
    double lead = queue_.lead_angle();
    double tangent = lead + std::remainder(end_tangent_ - lead, full_turn);
    ArcSweepFix(lead, tangent, on_the_right ? counter_clockwise : clockwise);
    const double middle = (lead + tangent) / 2;
    const double sine = std::sin(std::abs(middle - lead));
    const double length = sine < least_corner_sine ? 1 : 1 / sine;
    described(ref::HCDC) = std::cos(middle) * length;
    described(ref::VCDC) = std::sin(middle) * length;
}

// The shortest move that both axes can show.
double arc_writer::least_step() const {
    const word_formatter& words = blocks_.words;
    return std::max(
        {words.resolution(job_.HCode()), words.resolution(job_.VCode()), job_.m.Tolerance});
}

// Rounding can make such ends meet or pass each other, and the control then cuts the other arc.
bool arc_writer::ends_may_merge(const arc& a) const {
    const double reach = 1.5 * least_step();  // a step, and the half that a modal word may lag
    return std::abs(a.end.h - a.start.h) < reach && std::abs(a.end.v - a.start.v) < reach;
}

// Where the control will be after a move to that point, were it the next one.
point arc_writer::as_written(point p) const {
    return {blocks_.words.axis_position(job_.HCode(), p.h),
            blocks_.words.axis_position(job_.VCode(), p.v)};
}

// Empty unless the radius is all that the control learns of the centre.
letter arc_writer::radius_letter(const arc& a) const {
    const machine& m = job_.m;
    if (!m.has(sequence(a))) return m.CtrCodes[1] == no_letter ? m.CtrCodes[0] : no_letter;
    letter found = no_letter;
    for (const auto& line : m.sequences[sequence(a)].SeqBody) {
        for (const SeqWord& word : line) {
            if (fixes_centre(word)) return no_letter;
            if (word.refers_to(ref::ARCRAD)) found = word.address;
        }
    }
    return found;
}

int arc_writer::pieces_needed(const arc& a) const {
    if (a.sweep() <= well_conditioned_sweep) return 1;
    const point start = as_written(a.start);
    const point end = as_written(a.end);
    const letter radius_word = radius_letter(a);
    if (radius_word == no_letter) return ends_may_merge(a) && start != end ? 2 : 1;

    // A radius stands for the shorter of two arcs, and only if it spans the chord.
    const double radius = blocks_.words.as_written(radius_word, a.radius);
    const double half_chord = distance(start, end) / 2;
    const double rise = std::sqrt(std::max(radius * radius - half_chord * half_chord, 0.0));
    const double height_meant = a.radius * (1 - std::cos(a.sweep() / 2));
    const bool faithful = half_chord <= radius * (1 + std::numeric_limits<float>::epsilon()) &&
                          std::abs(radius - rise - height_meant) <= least_step();
    return faithful ? 1 : static_cast<int>(std::ceil(a.sweep() / HalfPi - angle_noise));
}

// Equal chords, as few as keep within the arc tolerance.
void arc_writer::write_chords(const arc& a) {
    job_.ui.trace("Breaking ARC into LINEAR moves! ------ ");
    const double height = std::clamp(job_.m.ArcTolerance / a.radius, 0.0, 1.0);
    const double widest = std::clamp(2 * std::acos(1 - height), least_chord_angle, HalfPi);
    const int count = static_cast<int>(std::ceil(a.sweep() / widest));
    for (int chord = 1; chord <= count; ++chord) {
        const double angle = std::lerp(a.start_angle, a.end_angle, chord / double(count));
        moves_.Feed(chord == count ? a.end : PointOnCircle(a.centre, angle, a.radius), a.d);
        if (job_.ui.PostDebug) job_.ui.ReadKeyUpper();
    }
}

void arc_writer::write_quadrants(const arc& whole) {
    dialogue& ui = job_.ui;
    ui.trace("raw Start, End Vect's: ", NormAngle(whole.start_angle), NormAngle(whole.end_angle));
    ui.trace("LastH, V: ", blocks_.last_position().h, blocks_.last_position().v);
    ui.trace("LastCtrH, V: ", whole.centre.h, whole.centre.v);
    ui.trace("R1,R2: ", distance(whole.centre, whole.start), whole.radius);
    ui.trace("Start, End (ordered): ", whole.start_angle, whole.end_angle);
    ui.trace("SweepVect: ", whole.sweep());

    // An end that is written on a boundary lies on it.
    const int dir = whole.dir;
    const double slack = std::max(least_step() / 2 / whole.radius, angle_noise);
    for (double from = whole.start_angle; from != whole.end_angle;) {
        const double boundary = dir * (std::floor((dir * from + slack) / HalfPi) + 1) * HalfPi;
        const double to = dir * (whole.end_angle - boundary) > slack ? boundary : whole.end_angle;
        ui.trace("Frac(Vect/Pi2): ", std::fmod(from / HalfPi, 1.0));
        ui.trace("Actual Angle: ", ToDegrees(from));
        ui.trace("VectAdj: ", std::abs(to - from));
        write_piece(whole, from, to);
        from = to;
    }
}

void arc_writer::write_piece(const arc& whole, double from_angle, double to_angle) {
    const bool is_last = to_angle == whole.end_angle;
    arc piece = whole;
    piece.start = moves_.position();
    if (!is_last) piece.end = PointOnCircle(whole.centre, to_angle, whole.radius);
    if (ends_may_merge(piece)) {
        moves_.Feed(piece.end, piece.d);
        return;
    }
    set_centre_values(piece);
    described(ref::STARTANG) = ToDegrees(from_angle);
    described(ref::ENDANG) = ToDegrees(to_angle);
    const double sweep = ToDegrees(to_angle - from_angle);
    described(ref::SWEEP) = job_.m.ByQuadrants ? std::abs(sweep) : sweep;

    if (job_.m.CdcGiven && is_last) {
        CdcVector();
    } else if (job_.m.CdcGiven) {
        const int inside = whole.dir == clockwise ? job_.m.DcompRight : job_.m.DcompLeft;
        const double angle = job_.Value[ref::SIDE] == inside ? to_angle + half_turn : to_angle;
        described(ref::HCDC) = std::cos(angle);
        described(ref::VCDC) = std::sin(angle);
    }
    write_blocks(piece);
}

void arc_writer::write_blocks(const arc& a) {
    const machine& m = job_.m;
    const double rate = job_.feed_rate();
    // By quadrants each piece restates a rate that is not 0.
    const double last_rate = m.ByQuadrants ? 0 : blocks_.words.last(m.FRateLetter);
    job_.ui.trace("F Vals: ", last_rate, rate);
    job_.ui.trace("H,VVals: ", a.end.h, a.end.v);
    moves_.note_move(a.end);
    const word_values values{a.end, a.d, rate, described_, true};
    if (m.has(sequence(a))) {
        // An arc's block always carries its radius or its centre, though a word of another block,
        // as a cycle's R, may have left the letter with the same value.
        for (const auto& line : m.sequences[sequence(a)].SeqBody) {
            for (const SeqWord& word : line) {
                if (fixes_centre(word) || word.refers_to(ref::ARCRAD)) {
                    blocks_.force_letter(word.address);
                }
            }
        }
        moves_.sequences.DoSequence(sequence(a), values);
        if (m.ByQuadrants) blocks_.set_position(a.end);
        return;
    }
    blocks_.give(values);
    AddArcCodes(a.dir, values);
    blocks_.AddHV(a.end);
    blocks_.Moved = true;  // a full circle has no axis word, and needs its feed rate all the same
    if (rate != last_rate) blocks_.Add(m.FRateLetter, rate);
    if (m.Circle2Letter != no_letter) {
        blocks_.WriteBlock();
        blocks_.Add(m.Circle2Letter, m.Circle2Val);
    }
    AddCentreWords(values);
    blocks_.WriteBlock();
}

// Without a word for its sense, an arc's block would go on in the mode of the move before it.
bool arc_writer::can_write(const arc& a) const {
    const machine& m = job_.m;
    const letter code = written_sense(a.dir) == clockwise ? m.CwCode : m.ccwCode;
    return m.has(sequence(a)) || code != no_letter || m.CircDirLetter != no_letter;
}

turning arc_writer::written_sense(turning dir) const {
    if (!blocks_.words.mirrored()) return dir;
    return dir == clockwise ? counter_clockwise : clockwise;
}

void arc_writer::AddArcCodes(turning dir, const word_values& values) {
    const machine& m = job_.m;
    if (written_sense(dir) == clockwise) {
        blocks_.Add(m.CwCode, m.CwVal);
    } else {
        blocks_.Add(m.ccwCode, m.ccwVal);
    }
    blocks_.Add(m.CircDirLetter,
                written_sense(dir) == clockwise ? m.CircDirValue1 : m.CircDirValue2);
    AddCdcWords(values);
}

void arc_writer::AddCdcWords(const word_values& values) {
    if (!job_.m.CdcGiven || job_.Value[ref::SCLEAR] == 0) return;
    blocks_.Add({job_.m.CDCCodes[0], ref::HCDC, false}, values);
    blocks_.Add({job_.m.CDCCodes[1], ref::VCDC, false}, values);
}

void arc_writer::AddCentreWords(const word_values& values) {
    blocks_.Moved = true;
    if (job_.second_set_active) return;  // it has no centre letters
    const auto& codes = job_.m.CtrCodes;
    for (const letter c : codes) blocks_.force_letter(c);
    if (codes[1] == no_letter) {
        blocks_.Add({codes[0], ref::ARCRAD, false}, values);
        return;
    }
    blocks_.Add({codes[0], ref::IVAL, false}, values);
    blocks_.Add({codes[1], ref::JVAL, false}, values);
    blocks_.Add({codes[2], ref::ARCRAD, false}, values);
}

}  // namespace quintor::post
