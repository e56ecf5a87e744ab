#include "toolpath/ncload/convert.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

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

// The planes of arcs, by their G codes.
enum class nc_plane { xy = 17, xz = 18, yz = 19 };

struct nc_modes {
    inc_code motion = INC_LINEAR;  // G0 to G3 are the codes of their records too
    nc_plane plane = nc_plane::xy;
};

// The modes that the G words of a block leave in force.
nc_modes nc_modes_after(nc_modes modes, std::string_view block) {
    for (std::size_t at = 0; (at = block.find('G', at)) != npos;) {
        const int number = leading_integer(block.substr(++at));
        if (number >= INC_RAPID && number <= INC_ARC_CCW) {
            modes.motion = static_cast<inc_code>(number);
        } else if (number >= static_cast<int>(nc_plane::xy) &&
                   number <= static_cast<int>(nc_plane::yz)) {
            modes.plane = static_cast<nc_plane>(number);
        }
    }
    return modes;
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

class nc_motion {
public:
    nc_motion(output_file& output, const ncload_options& options, console& con)
        : output_(output), options_(options), con_(con) {
        modes_.plane = arc_plane();
    }

    void convert(const nc_block& block) {
        const auto x = block.value('X');
        const auto y = block.value('Y');
        const auto z = block.value('Z');
        nc_point_ = {x.value_or(nc_point_.x), y.value_or(nc_point_.y), z.value_or(nc_point_.z)};
        const vec3 point = options_.lathe ? lathe_swap(nc_point_) : nc_point_;
        modes_ = nc_modes_after(modes_, block.text());

        if (motion() == INC_ARC_CW || motion() == INC_ARC_CCW) {
            const nc_arc arc{previous_, point, motion() == INC_ARC_CW, centre(block),
                             block.value('R')};
            if (!(x || y || z || arc.centre || arc.radius)) return;
            check_plane(block);
            write_arc(arc);
        } else {
            // Moves that are too short add up until they are long enough.
            const vec3 step = point - previous_;
            if (std::abs(step.x) + std::abs(step.y) + std::abs(step.z) <= nc_accy) return;
            write_inc_record(output_, {motion(), vec3_to_vec3f(point)});
        }
        previous_ = point;
    }

    bool complete() const { return complete_; }

    // Of a line whose moves are passed over: the modes it chooses stay in force after it, as on the
    // control, so that a move after it is still cut as a rapid, line or arc.
    void take_modes(std::string_view words) { modes_ = nc_modes_after(modes_, words); }

private:
    inc_code motion() const { return modes_.motion; }

    // The plane whose arcs a toolpath gets: that of X and Y on a mill, of the spindle axis Z and X
    // on a lathe.
    nc_plane arc_plane() const { return options_.lathe ? nc_plane::xz : nc_plane::xy; }

    // An arc of another plane would be cut in the wrong one. So would a mill's arc with a K.
    void check_plane(const nc_block& block) const {
        if (modes_.plane != arc_plane() || (!options_.lathe && block.value('K'))) {
            block.refuse(options_.lathe ? "an arc outside the plane of Z and X"
                                        : "an arc outside the plane of X and Y");
        }
    }

    std::optional<vec3> centre(const nc_block& block) const {
        const auto a = block.value(options_.lathe ? 'K' : 'I');
        const auto b = block.value(options_.lathe ? 'I' : 'J');
        if (!a && !b) return std::nullopt;
        const vec3 base = options_.absolute_centres ? vec3{0, 0, previous_.z} : previous_;
        return base + vec3{a.value_or(0), b.value_or(0), 0};
    }

    void write_arc(const nc_arc& arc) {
        const auto made = make_arc(arc, options_.arc_tolerance);
        if (const auto* record = std::get_if<inc_arc>(&made)) {
            return write_inc_record(output_, {motion(), *record});
        }
        con_.err().write(std::get<std::string_view>(made));
        complete_ = false;
    }

    output_file& output_;
    ncload_options options_;
    console& con_;
    nc_modes modes_;
    vec3 nc_point_;  // the last X, Y and Z words
    vec3 previous_;  // where the last move ended, in the toolpath
    bool complete_ = true;
};

}  // namespace

bool convert_nc_program(input_file& input, output_file& output, const ncload_options& options,
                        console& con) {
    write_start_records(output);
    const source_line first_line{input.name(), 1};
    nc_block block(input.name());
    nc_tool_changes tools(output, con, options.lathe);
    nc_motion motion(output, options, con);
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
