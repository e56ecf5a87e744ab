/*
 * Asks the user which change to make to a toolpath and turns the answers into a request, which the
 * caller carries out. transform_menu looks the choice up in a table and calls its dialogue; an
 * empty result brings the menu back, so a dialogue gives up by returning nothing. Apart from the
 * reversal, each dialogue yields a number of copies and a function that takes a copy's number,
 * counted from 0, to its transformation. These functions capture the answers by value, since they
 * run after the dialogue has returned.
 */
#include "toolpath/pathmove/dialogues.h"

#include <algorithm>
#include <array>

#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor {
namespace {

// Nothing sends the user back to the menu.
using dialogue_result = std::optional<transform_request>;

constexpr double default_tolerance = 0.001;
// In degrees, like the angles the user enters; to_radians converts them where a matrix or an arc
// length is made.
constexpr double quarter_turn = 90;

transform_request once(const transformation& only) {
    return copies_request{1, [only](int /*copy*/) { return only; }};
}

// Scales about the origin. A factor of -1 reflects in the plane across that axis, which is how the
// mirror dialogues use it.
affine_matrix affine_scaling(const vec3& s) {
    return {{{{s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z}}}, {}};
}

// `m` as it acts in the coordinates to which the rigid `into` leads.
affine_matrix acting_in(const affine_matrix& into, const affine_matrix& m) {
    // The left factor acts first: go over with `into`, apply `m` there, come back. The inverse
    // used here holds only for a rotation with a shift, so `into` must not scale.
    return affine_multiply(affine_multiply(into, m), affine_invert_rigid(into));
}

// Views count from 1 and the table from 0; at() throws for a number that ask_view would not have
// let through.
affine_matrix view_rotation(int view) { return {standard_views.at(view - 1), {}}; }

// The table's size sets the upper limit, so a caption that names the range has to agree with it.
int ask_view(prompter& ask, const char* caption = "Enter the view no. (1-8)") {
    while (true) {
        const int view = ask.prompt_value(caption, 1);
        if (view >= 1 && std::cmp_less_equal(view, standard_views.size())) return view;
    }
}

// Limits the count to 16 bits but lets zero and negative numbers through, so callers have to cope
// with them. The limit also keeps the product in ask_array within an int: 32767 * 32767 is
// 1073676289.
int ask_count(prompter& ask, const char* caption, int preset) {
    while (true) {
        const int count = ask.prompt_value(caption, preset);
        if (fit<std::int16_t>(count)) return count;
        ask.con.print(" Erroneous input %d\n", count);
    }
}

// On false the callers go back to the menu; the question is not repeated.
bool check_tolerance(prompter& ask, double tolerance) {
    if (tolerance <= 0) ask.con.print("Deviation should be greater than zero\n");
    return tolerance > 0;
}

dialogue_result illegal_choice(prompter& ask) {
    ask.con.print("Illegal choice\n");
    return std::nullopt;
}

dialogue_result ask_translation(prompter& ask) {
    const vec3 v = ask.prompt_values("Enter tranlation distance:\n");
    ask.con.print("Entered Translation Distances are  %f  %f\t%f\n", v.x, v.y, v.z);
    return once({transform_kind::translate, affine_translation(v)});
}

// The values are the numbers the user types, and the range check in ask_scaling_type relies on
// their order.
enum class scaling_type { backup = 0, uniform = 1, non_uniform = 2 };

scaling_type ask_scaling_type(prompter& ask) {
    while (true) {
        ask.con.print(
            " \nSelect Scaling type by entering the number of the choice:\n\n"
            " 1: Uniform Scaling\n"
            " 2: Non Uniform Scaling\n"
            " 0: Backup\n");
        // The enumeration has a fixed underlying type, so a number without a name can be held here
        // and compared below.
        const scaling_type type{ask.prompt_value("\n Enter choice ", 1)};
        if (type >= scaling_type::backup && type <= scaling_type::non_uniform) return type;
        ask.con.print(" Invalid Choice\n");
    }
}

dialogue_result ask_scale(prompter& ask) {
    const scaling_type type = ask_scaling_type(ask);
    if (type == scaling_type::backup) return std::nullopt;
    const bool uniform = type == scaling_type::uniform;

    transformation scale{uniform ? transform_kind::uniform_scale
                                 : transform_kind::non_uniform_scale};
    vec3 s{1, 1, 1};
    if (uniform) {
        // One factor multiplies all three ones, so both types of scaling share the matrix code
        // below.
        s *= ask.prompt_value("Enter Scale factor: ", 1.0);
    } else {
        s = ask.prompt_values("Enter Scale factors: \n", s);
        // Unequal factors turn a circle into an ellipse, hence a permissible error here and none
        // for uniform scaling.
        scale.tolerance =
            ask.prompt_value("Enter maximum permissible chordal error: ", default_tolerance);
        if (!check_tolerance(ask, scale.tolerance)) return std::nullopt;
    }
    const vec3 p = ask.prompt_values("Enter point to scale about:\n");

    ask.con.print("\nEntered data is:\n");
    if (uniform) {
        ask.con.print("Scale factor = %f\n", s.x);
    } else {
        ask.con.print("Scale factors : \nX value :\t%f\nY value :\t%f\nZ value :\t%f\n\n", s.x, s.y,
                      s.z);
    }
    ask.con.print("Scaling about point  %f  %f  %f\n", p.x, p.y, p.z);
    // With p at x = 1 and a factor of 2, a point at x = 3 moves to 2, is scaled to 4 and comes
    // back to 5, while p itself stays put.
    scale.geometry_matrix = acting_in(affine_translation(p, -1), affine_scaling(s));
    return once(scale);
}

// The plane holds a line in a view's XY plane, and the view's Z direction.
affine_matrix ask_mirror_plane(prompter& ask) {
    constexpr double level = 1e-6;
    const int view = ask_view(ask, "Enter transformation view (1-8):");
    const vec3 start = ask.prompt_values("Enter beginning point of mirror line:\n");
    // The preset is an end point, not a direction: the start is subtracted from whatever is
    // entered. Both points are in the view's coordinates, as to_start turns into the view before
    // it subtracts the start.
    const vec3 line = ask.prompt_values("Enter ending point of mirror line:\n", {0, 1, 0}) - start;
    // A line along X gets an angle of 0 whichever way it points, since the mirror plane is the
    // same for both. Two equal points end up here too and give a plane along the view's X.
    const double theta = std::abs(line.y) < level ? 0 : std::atan2(line.y, line.x);

    const affine_matrix to_start =
        affine_multiply(view_rotation(view), affine_translation(start, -1));
    // With the preset points the line runs along Y, theta is 90 degrees, and the turn by -90 lays
    // it on X. Negating Y there and turning back takes (1, 0, 0) to (-1, 0, 0) in the view.
    const affine_matrix onto_x = affine_multiply(to_start, affine_rotate_z_between({}, -theta));
    return acting_in(onto_x, affine_scaling({1, -1, 1}));
}

dialogue_result ask_mirror(prompter& ask) {
    ask.con.print(
        "Enter choice for the plane of reflection:\n"
        "\t1: X_Y Plane\n"
        "\t2: Y_Z Plane\n"
        "\t3: X_Z Plane\n"
        "\t4: Define a plane\n"
        "\t0: Backup\n");
    switch (ask.prompt_value("Enter Choice ", 2)) {
        case 0: ask.con.print("Exiting Mirroring on request"); return std::nullopt;
        case 1: return once({transform_kind::mirror, affine_scaling({1, 1, -1})});
        case 2: return once({transform_kind::mirror, affine_scaling({-1, 1, 1})});
        case 3: return once({transform_kind::mirror, affine_scaling({1, -1, 1})});
        case 4: return once({transform_kind::mirror, ask_mirror_plane(ask)});
        default: return illegal_choice(ask);
    }
}

dialogue_result ask_array(prompter& ask) {
    const int nx = ask_count(ask, "Number of copies along X axis (including original): ", 2);
    const int ny = ask_count(ask, "Number of copies along Y axis (including original): ", 2);
    // The distances are entered along the view's axes, so each offset has to be turned back into
    // the file's coordinates.
    const affine_matrix from_view = affine_invert_rigid(view_rotation(ask_view(ask)));
    const vec3 d = ask.prompt_values("Enter relative translation distance along X and Y axis:\n",
                                     {1, 1, 0}, 2);
    ask.con.print(
        "Entered data is:\n"
        "No. of copies along X axis = %d\n"
        "No. of copies along Y axis = %d\n"
        "Distance between the copies along X axis = %f\n"
        "Distance between the copies along Y axis = %f\n",
        nx, ny, d.x, d.y);

    const auto copy = [=](int number) {
        // Y runs fastest: with ny = 3, copy 4 has i = 1 and j = 1. Copy 0 has no offset and is the
        // original in its place. A ny of 0 is no divisor here, because the number of copies is
        // then 0.
        const int i = number / ny;
        const int j = number % ny;
        const vec3 offset = affine_apply({i * d.x, j * d.y, 0}, from_view);
        return transformation{transform_kind::array, affine_translation(offset)};
    };
    // Each count is clamped by itself, or two negative ones would multiply to a positive number:
    // -2 and -3 would give 6 copies.
    return copies_request{std::max(nx, 0) * std::max(ny, 0), copy};
}

// The point that follows the rotation, when the part itself is not to turn.
std::optional<vec3> ask_reference_point(prompter& ask) {
    while (true) {
        const char answer = ask.prompt_value("Retain the orientation of the part? Y/N: ", 'N');
        if (to_upper(answer) == 'N') return std::nullopt;
        if (to_upper(answer) == 'Y') {
            return ask.prompt_values("Enter the reference point on the part:\n", {1, 0, 0}, 3, " ");
        }
        ask.con.print("ERROR: Invalid choice %c. Valid choices are n/N/y/Y\n", answer);
    }
}

// Gives the transformation for any multiple of the angle.
std::function<transformation(int)> ask_turns(prompter& ask, transform_kind kind,
                                             const char* angle_caption) {
    const double angle = ask.prompt_value(angle_caption, quarter_turn);
    const int view = ask_view(ask);
    if (view != 1) {
        ask.con.print(
            "WARNING: The input inc file has to be in 5-axis mode\n"
            "         for roatation in this view.\n");
    }
    const vec3 centre = ask.prompt_values("Enter the point of rotation:\n");
    const std::optional<vec3> reference = ask_reference_point(ask);
    ask.con.print(
        "The Entered data is:\n"
        "Rotation angle = %f\n"
        "Rotation about point  %f  %f  %f in view %d\n",
        angle, centre.x, centre.y, centre.z, view);

    // Points are multiplied from the left, so the third column is the view's Z direction in the
    // file's coordinates.
    const vec3 axis = mat3_get_column(view_rotation(view).r, 2);
    return [=](int times) -> transformation {
        // Each turn is computed from the original position and not from the copy before it, so
        // rounding errors do not pile up.
        const affine_matrix turn =
            affine_rotate_about_axis(axis, centre, to_radians(times * angle));
        // With a reference point the part only shifts, by as much as the turn moves that point,
        // and the kind becomes a translation. A quarter turn about Z at the origin takes (1, 0, 0)
        // to (0, 1, 0), so the shift is (-1, 1, 0).
        if (!reference) return {kind, turn};
        return {transform_kind::translate,
                affine_translation(affine_apply(*reference, turn) - *reference)};
    };
}

dialogue_result ask_rotation(prompter& ask) {
    return once(
        ask_turns(ask, transform_kind::rotate, "Enter rotation angle (counter clockwise) ")(1));
}

// Copy 0 is turned by 0 times the angle, so the count includes the original: 3 copies at 90
// degrees lie at 0, 90 and 180.
dialogue_result ask_arc_copies(prompter& ask) {
    const int count = ask_count(ask, "Enter number of copies along the arc ", 2);
    return copies_request{
        count, ask_turns(ask, transform_kind::arc_copies,
                         "Enter rotation angle between copies (counter clockwise) --> ")};
}

dialogue_result ask_indexing(prompter& ask) {
    const int count = ask_count(ask, "Enter number of copies ", 4);
    const double angle = ask.prompt_value(
        "Enter angle of rotation between copies (counter clockwise): ", quarter_turn);
    ask.con.print(
        "Enter choice for the axis of rotation:\n"
        "\t1: X Axis\n"
        "\t2: Y Axis\n"
        "\t3: Z Axis\n"
        "\t4: Define an axis \n"
        "\t0: Backup\n");
    line3 axis;
    switch (ask.prompt_value("Enter choice ", 1)) {
        case 1: axis.direction = {1, 0, 0}; break;
        case 2: axis.direction = {0, 1, 0}; break;
        case 3: axis.direction = {0, 0, 1}; break;
        case 4:
            axis.point = ask.prompt_values("Enter beginning point of the axis:\n");
            axis.direction =
                ask.prompt_values("Enter ending point of the axis:\n", {0, 0, 1}) - axis.point;
            break;
        default: break;
    }
    // The rotation needs a unit vector. None can be made for a defined axis whose two points
    // coincide, and the user is back at the menu.
    if (!vec_unit(axis.direction, calc_init().accy)) return illegal_choice(ask);

    const auto copy = [=](int number) {
        // The second member, which carries the motion in the dialogues above, is the identity
        // here; the turn goes into the third.
        return transformation{
            transform_kind::indexing, affine_identity(),
            affine_rotate_about_axis(axis.direction, axis.point, to_radians(number * angle))};
    };
    return copies_request{count, copy};
}

// Takes small and capital letters but returns a capital, on which the comparison with 'Y' in
// ask_wrap relies.
char ask_wrapped_axis(prompter& ask) {
    while (true) {
        const char answer = ask.prompt_value("Enter axis moves to be wrapped (X/Y) ", 'Y');
        if (is_one_of(answer, "XxYy")) return to_upper(answer);
        ask.con.print(" Erroneous input %c\n", answer);
    }
}

dialogue_result ask_wrap(prompter& ask) {
    ask.con.print("WARNING: This tranformation is not valid for 4/5 Axis INC files.\n");
    wrap_parameters wrap{ask_wrapped_axis(ask)};
    wrap.axis_point =
        ask.prompt_values("Enter the coordinates of a point on the axis of the cylinder:\n");
    wrap.sense = ask.prompt_value("CW/CCW (-1/1) ", wrap.axis == 'Y' ? -1 : 1);
    if (wrap.sense != 1 && wrap.sense != -1) {
        ask.con.print(" Erroneous input %d\n", wrap.sense);
        return std::nullopt;
    }

    ask.con.print("Enter the Z coordinate to be mapped to the specified radius:\n");
    wrap.z_map = ask.prompt_value(" Z coordinate ", 0.0);
    wrap.radius = ask.prompt_value(" Corresponding radial position ", 1.0);

    ask.con.print("Enter the %c coordinate to be mapped to the specified angular position:\n",
                  wrap.axis);
    const double u0 = ask.prompt_value(format_text(" %c coordinate ", wrap.axis), 0.0);
    const double phi0 = ask.prompt_value(" Corresponding angular position ", quarter_turn);
    // The next position at 90 degrees above phi0, a whole turn further on if need be: 90 for 30,
    // but 450 for 200 and for 90 itself. For entries below 450 the difference is thus positive.
    const double top = phi0 < quarter_turn ? quarter_turn : 5 * quarter_turn;
    // The part added to u0 is an arc length, radians times radius, with the sign of the sense.
    // With u0 = 0, phi0 = 0, radius 2 and sense 1 it is a quarter turn, so c0 is about 3.14.
    wrap.c0 = u0 + to_radians((top - phi0) * wrap.sense * wrap.radius);

    ask.con.print("Enter maximum permissible chordal error (> 0.0) (default 0.001) --> ");
    // prompt_value would print a preset of its own behind the caption, so the answer is read
    // directly and an empty one handled here. The caption spells out the default and has to agree
    // with default_tolerance.
    const std::string answer = ask.read_answer(answer_type::real);
    const double tolerance = answer.empty() ? default_tolerance : leading_real(answer);
    if (!check_tolerance(ask, tolerance)) return std::nullopt;

    ask.con.print("Tranforming %c with radius %f \n", wrap.axis, wrap.radius);
    return once({.kind = transform_kind::wrap, .tolerance = tolerance, .wrap = wrap});
}

// The request is of another type than the copies of the other dialogues, and by that type the
// caller picks the reversal.
dialogue_result ask_reversal(prompter& ask) {
    constexpr double default_plunge_distance = 0.1;
    return reversal_request{ask.prompt_value("Enter plunge distance\t", default_plunge_distance)};
}

// An entry's place in the table is its number in the menu, so an entry put in the middle renumbers
// those after it.
struct menu_entry {
    const char* title;
    dialogue_result (*dialogue)(prompter&);
};

// Choices 1 to 9.
constexpr std::array<menu_entry, 9> menu = {{
    {"Translate Distance", ask_translation},
    {"Rotate", ask_rotation},
    {"Scale", ask_scale},
    {"Mirror", ask_mirror},
    {"Rectangular Array", ask_array},
    {"Copy around an Arc", ask_arc_copies},
    {"Indexing", ask_indexing},
    {"Wrap around an axis", ask_wrap},
    {"Reverse an INC file", ask_reversal},
}};

}  // namespace

std::optional<transform_request> transform_menu(prompter& ask) {
    // Starts as EXIT on each call, so after a completed transformation an empty answer leaves the
    // menu.
    int preset = 0;
    while (true) {
        ask.con.print(
            " \nSelect Transformation function by entering the number of the choice:\n\n");
        for (std::size_t i = 0; i < menu.size(); ++i) {
            ask.con.print(" %zu: %s\n", i + 1, menu[i].title);
        }
        ask.con.print(" 0: EXIT\n");

        const int choice = ask.prompt_value("\n Enter choice ", preset);
        if (choice == 0) return std::nullopt;
        // Has to precede the lookup, as the table is indexed with choice - 1 without a check of
        // its own.
        if (choice < 0 || std::cmp_greater(choice, menu.size())) {
            ask.con.print("Invalid choice.\n");
            continue;
        }
        if (auto request = menu[choice - 1].dialogue(ask)) return request;
        // After a dialogue that gave up, an empty answer starts the same one again.
        preset = choice;
    }
}

}  // namespace quintor
