#include "toolpath/ncload/convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/numbers.h"
#include "platform/text.h"
#include "toolpath/format/writer.h"
#include "toolpath/ncload/arcs.h"
#include "toolpath/ncload/block.h"
#include "toolpath/ncload/tool_change.h"

namespace quintor {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view origin_text = "From Machine";
constexpr double default_arc_tolerance = 0.001;  // inches

// The planes of arcs, by their G codes.
enum class nc_plane { xy = 17, xz = 18, yz = 19 };

// The G codes of a block that are not modal, and that say what its X, Y and Z are.
enum class nc_g_code { home = 28, second_home = 30, machine = 53, absolute = 90, incremental = 91 };

// What the X, Y and Z of a block are: its end point; with G28 or G30 the point on the way to the
// machine's home, whose place the program does not give; with G53 a point in the machine's own
// coordinates, which the program does not relate to its own either.
enum class nc_axis_words { end_point, via_point, machine_point };

using nc_axes = std::array<bool, 3>;  // X, Y and Z

// |x| + |y| + |z|
double vec_manhattan(const vec3& v) { return std::abs(v.x) + std::abs(v.y) + std::abs(v.z); }

struct nc_modes {
    inc_code motion = INC_LINEAR;  // G0 to G3 are the codes of their records too
    nc_plane plane = nc_plane::xy;
    bool incremental = false;                       // G91, until G90
    bool absolute_centres = false;                  // G90.1, until G91.1
    nc_axis_words axes = nc_axis_words::end_point;  // of the last block only
};

// The modes that the G words of a block leave in force. G90.1 and G91.1 are of the arcs' centres
// alone.
nc_modes nc_modes_after(nc_modes modes, std::string_view block) {
    modes.axes = nc_axis_words::end_point;
    for (std::size_t at = 0; (at = block.find('G', at)) != npos;) {
        const std::string_view number_text = block.substr(++at);
        const int number = leading_integer(number_text);
        if (number >= INC_RAPID && number <= INC_ARC_CCW) {
            modes.motion = static_cast<inc_code>(number);
            continue;
        }
        if (number >= static_cast<int>(nc_plane::xy) && number <= static_cast<int>(nc_plane::yz)) {
            modes.plane = static_cast<nc_plane>(number);
            continue;
        }
        const std::size_t digits =
            std::min(number_text.find_first_not_of("0123456789"), number_text.size());
        if (digits < number_text.size() && number_text[digits] == '.') {
            const std::string_view fraction = number_text.substr(digits + 1);
            if (fraction.starts_with('1') && leading_integer(fraction) == 1) {
                if (number == static_cast<int>(nc_g_code::absolute)) modes.absolute_centres = true;
                if (number == static_cast<int>(nc_g_code::incremental)) {
                    modes.absolute_centres = false;
                }
            }
            continue;
        }
        switch (static_cast<nc_g_code>(number)) {
            case nc_g_code::home:
            case nc_g_code::second_home: modes.axes = nc_axis_words::via_point; break;
            case nc_g_code::machine: modes.axes = nc_axis_words::machine_point; break;
            case nc_g_code::absolute: modes.incremental = false; break;
            case nc_g_code::incremental: modes.incremental = true; break;
        }
    }
    return modes;
}

// "X", "X and Y", "X, Y and Z".
std::string listed(const std::vector<std::string>& words) {
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) list += i + 1 == words.size() ? " and " : ", ";
        list += words[i];
    }
    return list;
}

// What a line says outside its parentheses.
std::string outside_parentheses(std::string_view text) {
    std::string outside;
    int depth = 0;
    for (const char c : text) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            depth = std::max(0, depth - 1);
        } else if (depth == 0) {
            outside += c;
        }
    }
    return outside;
}

double program_number_of(std::string_view first_line) {
    const std::size_t at = first_line.find('O');
    const double number = at == npos ? 0 : std::trunc(leading_real(first_line.substr(at + 1)));
    return number != 0 ? number : 1;
}

// A toolpath has the spindle axis along x and the radius along y, where the lathe has Z and a
// diameter in X.
vec3 lathe_swap(const vec3& nc) { return {nc.z, nc.x / 2, 0}; }

void write_start_records(output_file& output) {
    write_inc_header(output, {.author = origin_text, .title = origin_text});
    write_inc_record(output, {INC_CVIEW, affine_identity()});
}

// A plane of arcs: the normal from whose tip G2 turns clockwise, the letters of the centre's
// offsets along its two axes, and the letter that has no place in it.
struct nc_plane_axes {
    vec3 normal;
    std::size_t first_axis;  // 0 for x, 1 for y, 2 for z
    std::size_t second_axis;
    std::size_t normal_axis;
    char first;
    char second;
    char stray;
    std::string_view name;
};

nc_plane_axes mill_plane(nc_plane plane) {
    switch (plane) {
        case nc_plane::xz: return {{0, 1, 0}, 0, 2, 1, 'I', 'K', 'J', "Z and X"};
        case nc_plane::yz: return {{1, 0, 0}, 1, 2, 0, 'J', 'K', 'I', "Y and Z"};
        case nc_plane::xy: break;
    }
    return {{0, 0, 1}, 0, 1, 2, 'I', 'J', 'K', "X and Y"};
}

// On a lathe the toolpath's plane is that of Z and X, with Z along x and the radius along y.
constexpr nc_plane_axes lathe_plane{{0, 0, 1}, 0, 1, 2, 'K', 'I', 'J', "Z and X"};

class nc_motion {
public:
    nc_motion(output_file& output, const ncload_options& options, nc_tool_changes& tools,
              console& con)
        : output_(output), options_(options), tools_(tools), con_(con) {
        modes_.plane = options_.lathe ? nc_plane::xz : nc_plane::xy;
        modes_.absolute_centres = options_.absolute_centres;
    }

    void convert(const nc_block& block) {
        modes_ = nc_modes_after(modes_, block.text());
        auto x = block.value('X');
        auto y = block.value('Y');
        auto z = block.value('Z');
        const nc_axes named{x.has_value(), y.has_value(), z.has_value()};
        if (modes_.axes == nc_axis_words::machine_point) return send_away(block, named);
        const bool arc = modes_.axes == nc_axis_words::end_point &&
                         (motion() == INC_ARC_CW || motion() == INC_ARC_CCW);
        if (!(x || y || z) && !(arc && (block.contains("I") || block.contains("J") ||
                                        block.contains("K") || block.contains("R")))) {
            // G28 and G30 without axis words send every axis home.
            if (modes_.axes == nc_axis_words::via_point) send_away(block, {true, true, true});
            return;
        }
        const nc_move_units units = tools_.units_of_move();
        if (units.carried_scale != 1) {
            nc_point_ = nc_point_ * units.carried_scale;
            previous_ = previous_ * units.carried_scale;
        }
        scale_ = units.block_scale;
        x = scaled(block, x);
        y = scaled(block, y);
        z = scaled(block, z);
        const auto axis = [&](std::optional<double> word, double now) {
            if (!word) return now;
            return modes_.incremental ? now + *word : *word;
        };
        nc_point_ = {axis(x, nc_point_.x), axis(y, nc_point_.y), axis(z, nc_point_.z)};
        const vec3 point = options_.lathe ? lathe_swap(nc_point_) : nc_point_;
        if (away_ != nc_axes{} && (arc || vec_manhattan(point - previous_) > nc_accy)) {
            keep_the_places_of(block, named);
        }
        if (modes_.axes == nc_axis_words::via_point) {
            // The way on from there to the home is the machine's.
            write_line(INC_RAPID, point);
            return send_away(block, named);
        }

        if (arc) {
            const nc_plane_axes plane = arc_plane(block);
            const nc_arc made{previous_,
                              point,
                              plane.normal,
                              motion() == INC_ARC_CW,
                              centre(block, plane),
                              length(block, 'R'),
                              turns(block)};
            write_arc(made, arc_tolerance(units));
            previous_ = point;
        } else {
            write_line(motion(), point);
        }
    }

    bool complete() const { return complete_; }

    // Of a line whose moves are passed over: the modes it chooses stay in force after it, as on the
    // control, so that a move after it is still cut as a rapid, line or arc.
    void take_modes(std::string_view words) { modes_ = nc_modes_after(modes_, words); }

private:
    inc_code motion() const { return modes_.motion; }

    // Axes that a G28, G30 or G53 sent to a place that the program does not give.
    void send_away(const nc_block& block, const nc_axes& axes) {
        if (!moved_) return;  // the start is no place of the machine's either
        for (std::size_t i = 0; i < axes.size(); ++i) away_[i] = away_[i] || axes[i];
        if (options_.lathe) away_[1] = false;  // a lathe has no Y
        sent_away_on_ = block.line_number();
    }

    // A move that goes on along an axis sent away, without placing it again, holds that axis
    // where the tool left the program, which is not where the machine is: said once.
    void keep_the_places_of(const nc_block& block, const nc_axes& named) {
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < away_.size(); ++i) {
            if (away_[i] && !(named[i] && !modes_.incremental)) kept.emplace_back(1, "XYZ"[i]);
        }
        if (!kept.empty()) {
            con_.err().write(format_text(
                "Warning in %s, line %s: %s %s where line %s left the program, not where the "
                "machine is\n",
                block.file_name().c_str(), std::to_string(block.line_number()).c_str(),
                listed(kept).c_str(), kept.size() == 1 ? "stays" : "stay",
                std::to_string(sent_away_on_).c_str()));
        }
        away_ = {};
    }

    // Moves that are too short add up until they are long enough.
    void write_line(inc_code code, const vec3& point) {
        if (vec_manhattan(point - previous_) <= nc_accy) return;
        write_inc_record(output_, {code, vec3_to_vec3f(point)});
        previous_ = point;
        moved_ = true;
    }

    // In the units of the tool's moves.
    double arc_tolerance(const nc_move_units& units) const {
        if (options_.arc_tolerance) return *options_.arc_tolerance * units.block_scale;
        return units.metric ? default_arc_tolerance * mm_per_inch : default_arc_tolerance;
    }

    // A length of the block, in the units of the tool's moves.
    std::optional<double> length(const nc_block& block, char letter) const {
        return scaled(block, block.value(letter));
    }

    std::optional<double> scaled(const nc_block& block, std::optional<double> value) const {
        if (!value || scale_ == 1) return value;
        const double scaled = *value * scale_;
        if (!fit<float>(scaled)) block.refuse("a number is out of range");
        return scaled;
    }

    // The plane of the arc. A lathe's toolpath holds the arcs of one plane only; a centre's offset
    // along the plane's normal is an error, which would put the arc in another plane.
    nc_plane_axes arc_plane(const nc_block& block) const {
        if (options_.lathe) {
            if (modes_.plane != nc_plane::xz) block.refuse("an arc outside the plane of Z and X");
            return lathe_plane;
        }
        const nc_plane_axes plane = mill_plane(modes_.plane);
        if (block.value(plane.stray)) {
            block.refuse(std::string("the letter ") + plane.stray + " in an arc of the plane of " +
                         std::string(plane.name));
        }
        return plane;
    }

    std::optional<vec3> centre(const nc_block& block, const nc_plane_axes& plane) const {
        const auto a = length(block, plane.first);
        const auto b = length(block, plane.second);
        if (!a && !b) return std::nullopt;
        // Absolute offsets name the centre in the plane through the start.
        vec3 base = previous_;
        if (modes_.absolute_centres) {
            base = {};
            base[plane.normal_axis] = previous_[plane.normal_axis];
        }
        vec3 offset;
        offset[plane.first_axis] = a.value_or(0);
        offset[plane.second_axis] = b.value_or(0);
        return base + offset;
    }

    // A P of 2 or more asks for as many whole turns; any other P is passed over.
    static int turns(const nc_block& block) {
        const auto p = block.value('P');
        return p && *p >= 2 && *p == std::trunc(*p) ? block.whole(*p) : 1;
    }

    // An arc of X and Y (on a lathe, of Z and X) is a record; one of another plane, a helix and
    // more than one turn become the feed moves of its chords.
    void write_arc(const nc_arc& arc, double tolerance) {
        const auto made = fit_arc(arc, tolerance);
        if (const auto* fit = std::get_if<nc_arc_fit>(&made)) {
            moved_ = true;
            if (!fit->helix && arc.turns == 1 && arc.normal == vec3{0, 0, 1}) {
                return write_inc_record(output_, {motion(), arc_record(arc, *fit)});
            }
            const arc_chords chords(arc, *fit, tolerance);
            for (int chord = 1; chord <= chords.count(); ++chord) {
                write_inc_record(output_, {INC_LINEAR, vec3_to_vec3f(chords.end_of(chord))});
            }
            return;
        }
        con_.err().write(std::get<std::string_view>(made));
        complete_ = false;
    }

    output_file& output_;
    ncload_options options_;
    nc_tool_changes& tools_;
    console& con_;
    nc_modes modes_;
    vec3 nc_point_;     // the last X, Y and Z words
    vec3 previous_;     // where the last move ended, in the toolpath
    double scale_ = 1;  // from the block's lengths to the toolpath's
    bool complete_ = true;
    bool moved_ = false;              // a move has been written
    nc_axes away_{};                  // of X, Y and Z
    std::uint64_t sent_away_on_ = 0;  // the line that sent them
};

}  // namespace

bool convert_nc_program(input_file& input, output_file& output, const ncload_options& options,
                        console& con) {
    write_start_records(output);
    const source_line first_line{input.name(), 1};
    nc_block block(input.name());
    nc_tool_changes tools(output, con, options.lathe);
    nc_motion motion(output, options, tools, con);
    std::optional<double> program_number;
    while (const auto line = input.read_line()) {
        if (!program_number) program_number = program_number_of(*line);
        block.assign(*line);
        if (block.contains("(") || block.contains(")")) {
            // Its moves are passed over, but not the motion, plane or units that it chooses.
            const std::string words = outside_parentheses(block.text());
            motion.take_modes(words);
            tools.scan_units(words);
            continue;
        }
        if (const auto tool = block.value('T')) {
            tools.start_tool_change(block.whole(*tool), first_line.whole(*program_number));
        }
        tools.scan_tool_words(block);
        motion.convert(block);
    }
    return motion.complete();
}

}  // namespace quintor
