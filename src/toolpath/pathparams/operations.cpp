/*
 * Goes through the records once, in order, and sums them up as one entry per tool in use. Cutter,
 * rate and view records only change the state that later records are measured with; a tool change
 * opens an entry, and moves and holes add path, time and box to the last one. The position carries
 * over from one entry to the next. All points are kept in one coordinate system, either as
 * recorded or in world coordinates.
 */
#include "toolpath/pathparams/operations.h"

#include <algorithm>
#include <utility>

#include "platform/fatal.h"
#include "toolpath/format/incgeom.h"

namespace quintor {
namespace {

constexpr double smallest_peck = 0.001;
constexpr double peck_reset = 0.1;

bool is_world_view(const affine_matrix& view) {
    const auto same = [](const vec3& a, const vec3& b) {
        return vec_distance(a, b) <= calc_init().accy;
    };
    return std::ranges::equal(view.r, standard_views[0], same) && same(view.t, {});
}

// Off the lathe the default mode applies, so rates there are lengths per minute whatever the tool
// change says about feed and speed.
feed_mode feed_mode_of(const setup_operation& operation) {
    const inc_tool_change& change = operation.change;
    if (!operation.on_lathe()) return {};
    return {change.feed_per_rev(), change.surface_speed(),
            static_cast<double>(change.spindle_speed), change.metric()};
}

// Holds references to the settings, libraries and console, which must outlive it. Records must
// come in their recorded order, since each is read against the state that the earlier ones left.
class operation_scanner {
public:
    operation_scanner(const scan_settings& settings, const setup_libraries& libraries, console& con)
        : settings_(settings), libraries_(libraries), con_(con) {}

    void scan(const inc_record& record) {
        switch (record.code) {
            case INC_RAPID: return rapid(record.as<vec3f>());
            case INC_RAPID5: return rapid(record.as<inc_point5>().point);
            case INC_LINEAR:
            case INC_COMP_CANCEL: return line(record.as<vec3f>(), feed_rate_);
            // Five-axis moves count by the travel of their point alone; a turn of the tool axis
            // adds neither length nor time.
            case INC_LINE5: return line(record.as<inc_point5>().point, feed_rate_);
            case INC_PLUNGE: return line(record.as<vec3f>(), plunge_rate_);
            case INC_PLUNGE5: return line(record.as<inc_point5>().point, plunge_rate_);
            case INC_COMP_LEFT:
            case INC_COMP_RIGHT: return compensated_line(record.as<vec3f>());
            case INC_ARC_CW:
            case INC_ARC_CCW: return arc(record.code, record.as<inc_arc>());
            case INC_CUTTER: {
                const auto& c = record.as<inc_cutter>();
                return keep_cutter(
                    {c.corner_radius, c.total_radius, c.tool_flags, c.tool_lib_number});
            }
            case INC_LATHE_CUTTER: {
                const auto& c = record.as<inc_lathe_cutter>();
                // The tip radius and included angle take the places that the corner and total
                // radius have for a mill, so the tool kind decides how these two numbers are to be
                // read.
                return keep_cutter(
                    {c.tip_radius, c.included_angle, c.tool_flags, c.tool_lib_number});
            }
            case INC_DRILL_CYCLE: return open_cycle(record.as<inc_drill_cycle>());
            case INC_HOLE: return hole(record.as<inc_hole>());
            case INC_CYCLE_OFF: return cycle_.reset();
            case INC_TOOL_CHANGE: return change_tool(record.as<inc_tool_change>());
            case INC_FEED_RATE: return set_feed_rate(record.as<float>());
            case INC_PLUNGE_RATE: return set_plunge_rate(record.as<float>());
            case INC_CVIEW: return set_view(record.as<affine_matrix>());
            default: return;
        }
    }

    std::vector<setup_operation> operations() && { return std::move(operations_); }

private:
    // The plunge rate stands apart from the record because it may be replaced by a default while
    // the record stays as it was read.
    struct open_drill_cycle {
        inc_drill_cycle record;
        double plunge_rate;
        bool has_hole = false;
    };

    // Callers rely on fatal not returning, as back() needs an entry. The reference holds only
    // until change_tool adds the next one.
    setup_operation& current() {
        if (operations_.empty()) fatal("No tool information found before move.  Exiting.\n");
        return operations_.back();
    }

    vec3 placed(const vec3f& point) const {
        return frame_ ? frame_to_world(vec3f_to_vec3(point), *frame_) : vec3f_to_vec3(point);
    }

    // Returns where the tool came from; the first move of all has no length.
    vec3 move_to(const vec3& to) {
        // The start goes into the box as well, because it may have been reached under the previous
        // tool and so be absent from this operation's box.
        const vec3 from = std::exchange(position_, to).value_or(to);
        current().box.take(from);
        current().box.take(to);
        return from;
    }

    void rapid(const vec3f& point) {
        const vec3 to = placed(point);
        current().path += travel_at(vec_distance(move_to(to), to), settings_.rapid_rate);
    }

    void line(const vec3f& point, double rate) {
        const vec3 to = placed(point);
        current().path += feed_along_line(move_to(to), to, rate, feed_mode_of(current()));
    }

    // Before the first tool change such a move is passed over and leaves the position alone, where
    // the other moves end in fatal.
    void compensated_line(const vec3f& point) {
        if (operations_.empty()) return;
        current().compensated = true;
        line(point, feed_rate_);
    }

    void arc(inc_code code, const inc_arc& record) {
        inc_arc_d recorded = inc_arc_to_doubles(record);
        if (frame_) recorded = inc_arc_to_world(recorded, *frame_);
        const auto shape = position_ ? inc_arc_from(*position_, code, recorded) : std::nullopt;
        // Without a known start or a usable shape the arc counts as a straight line. It gets the
        // recorded end, not the converted one, since line() places the point itself.
        if (!shape) return line(record.end, feed_rate_);
        // This overwrites the position, so it has to come after the shape, which starts there. It
        // boxes the two ends, and take_bulges adds what lies beyond them.
        move_to(recorded.end);
        current().box.take_bulges(*shape);
        current().path += feed_along_arc(*shape, feed_rate_, feed_mode_of(current()));
    }

    // The cycle stays open across tool changes, until INC_CYCLE_OFF or the next cycle replaces it.
    void open_cycle(const inc_drill_cycle& record) {
        cycle_ = open_drill_cycle{record, record.plunge_rate};
        if (too_slow(record.plunge_rate)) {
            cycle_->plunge_rate = settings_.mill.plunge;
            con_.print("Drill plunge rate %f too small, setting to default %f\n",
                       record.plunge_rate, cycle_->plunge_rate);
        }
        if (!operations_.empty() && current().kind != tool_kind::lathe) current().drills = true;
    }

    void hole(const inc_hole& record) {
        setup_operation& operation = current();
        if (!cycle_) {
            con_.print("Hole record found without any drill information.\nSkipping hole.\n");
            return;
        }

        // The levels belong to the construction view, so they are set before a point is placed.
        const inc_drill_cycle& cycle = cycle_->record;
        // A lathe drill works along X, so there the levels replace x instead of z.
        const auto along = operation.kind == tool_kind::lathe_drill ? &vec3f::x : &vec3f::z;
        const auto at_level = [&](float level) {
            vec3f point = record.position;
            point.*along = level;
            return placed(point);
        };
        const double top = record.position.*along;
        const vec3 lifted = at_level(cycle.between_holes);

        double approach = vec_distance(position_.value_or(lifted), lifted);
        // Only the first hole of a cycle is charged for the way from the level between holes to
        // the clearance: level 50, clearance 2 and top 0 add 48.
        if (!std::exchange(cycle_->has_hole, true)) {
            approach += std::abs(double{cycle.between_holes} - cycle.plunge_clearance) - top;
        }
        // A custom cycle gives no measure, so its approach is not counted either, but the hole
        // still enlarges the box and moves the position.
        if (const auto drilling = drill_hole(cycle, top - record.bottom_z, cycle_->plunge_rate,
                                             usable_peck(cycle), settings_.rapid_rate)) {
            operation.path += travel_at(approach, settings_.rapid_rate);
            operation.path += *drilling;
        }
        operation.box.take(lifted);
        operation.box.take(at_level(record.bottom_z));
        position_ = lifted;
    }

    // peck_retracts divides by the peck, so one near zero must not reach it. The size is judged by
    // magnitude: 0.0005 becomes 0.1, while -0.5 is returned as it is. It runs for each hole, and
    // so does its message.
    double usable_peck(const inc_drill_cycle& cycle) {
        const double peck = cycle.peck_increment;
        if (cycle.cycle != drill_cycle_kind::peck || std::abs(peck) >= smallest_peck) return peck;
        con_.print_error(
            " Peck Drill Cycle has very small peck increment\n Actual value %f, reset to %f\n",
            peck, peck_reset);
        return peck_reset;
    }

    // The cutter waits here until a tool change takes it; library_number must be set, as it is
    // dereferenced.
    void keep_cutter(setup_cutter cutter) {
        kind_ = cutter.flags.kind();
        cutter.entry = find_tool(libraries_.tools, kind_, *cutter.library_number);
        next_cutter_ = std::move(cutter);
    }

    void change_tool(const inc_tool_change& change) {
        // A repeated number continues the same operation, so tools 5, 5, 6, 5 give three entries.
        // The cutter read before such a repeat stays waiting.
        if (!operations_.empty() && current().change.tool_number == change.tool_number) return;
        if (kind_ > tool_kind::lathe_drill) return;
        // Must be read before the exchange below empties next_cutter_.
        const int material_column = next_cutter_.flags.material() != 0 ? 1 : 0;
        operations_.push_back({
            .number = static_cast<int>(operations_.size()) + 1,
            .kind = kind_,
            .cutter = std::exchange(next_cutter_, {}),
            .change = change,
            .surface_speed_in_metres = settings_.metric.value_or(change.metric()),
            .material = find_material(libraries_.materials, change.material(), material_column),
            .own_view = own_view_,
            .path = {.time = settings_.tool_change_time},
        });
    }

    bool too_slow(double rate) const { return std::abs(rate) < settings_.minimum_speed; }

    // Goes by the operation already open, not by a cutter that still waits; before the first one
    // the mill's rates apply.
    const default_rates& defaults() {
        return !operations_.empty() && current().on_lathe() ? settings_.lathe : settings_.mill;
    }

    void set_feed_rate(double rate) {
        feed_rate_ = too_slow(rate) ? defaults().feed : rate;
        if (too_slow(rate)) {
            con_.print("Feed Rate %f too small, setting to default %f\n", rate, feed_rate_);
        }
        if (operations_.empty()) return;
        // Only rates set after the tool change count here. A negative rate keeps its sign for the
        // moves but is compared by magnitude.
        current().largest_feed = std::max(current().largest_feed, std::abs(feed_rate_));
    }

    void set_plunge_rate(double rate) {
        plunge_rate_ = rate;
        // Within an open cycle a small rate is kept without a message, since holes use the cycle's
        // own plunge rate.
        if (!too_slow(rate) || cycle_) return;
        plunge_rate_ = defaults().plunge;
        con_.print("Plunge Rate %f too small, setting to default %f\n", rate, plunge_rate_);
    }

    void set_view(const affine_matrix& view) {
        // change_tool copies this flag, so a view counts for an operation only if it comes before
        // the tool change.
        own_view_ = !is_world_view(view);
        if (settings_.world) frame_ = frame_from_inc_view(view);
    }

    const scan_settings& settings_;
    const setup_libraries& libraries_;
    console& con_;

    std::vector<setup_operation> operations_;
    setup_cutter next_cutter_;
    tool_kind kind_ = tool_kind::mill;  // of the last cutter record
    // The initial rates read settings_, which therefore has to be declared above them.
    double feed_rate_ = settings_.mill.feed;
    double plunge_rate_ = settings_.mill.plunge;
    std::optional<open_drill_cycle> cycle_;
    std::optional<vec3> position_;      // nothing before the first move
    std::optional<view_record> frame_;  // only when measuring in world coordinates
    bool own_view_ = false;
};

}  // namespace

std::vector<setup_operation> scan_operations(inc_reader& records, const scan_settings& settings,
                                             const setup_libraries& libraries, console& con) {
    operation_scanner scanner(settings, libraries, con);
    while (const auto record = records.next()) {
        // Checked before scanning because NaN fails every comparison: too_slow would accept it as
        // a rate.
        if (!is_finite(*record)) {
            fatal("A record of type %d holds a number that is not finite.  Exiting.\n",
                  record->code);
        }
        scanner.scan(*record);
    }
    return std::move(scanner).operations();
}

}  // namespace quintor
