// pathdraw: a toolpath file as the lines, arcs and points of a design file.

#include "dsn/format/writer.h"
#include "platform/numbers.h"
#include "toolpath/drawing/tracer.h"
#include "util/cfgfile.h"

namespace quintor {
namespace {

// Shown when the options cannot be read; exit_program takes a std::string, hence the conversion at
// the call.
constexpr std::string_view usage_text =
    "\n  usage: pathdraw [-b base] [-a alt] [-r rapid] [-n normal] [-l layer] [-w] infile[.inc] "
    "[outfile[.dsn]]\n\n"
    "options:\n"
    "     -b: base color number between 0 and 15\n"
    "     -a: alt color number between 0 and 15\n"
    "     -r: rapid color number between 0 and 15\n"
    "     -n: normal color number between 0 and 15\n"
    "     -l: layer number between 0 and 255\n"
    "     -w: convert to world coordinates (instead of machine)\n";

// Turns drawing calls into items of the design file: lines and arcs keep the shape they are given,
// and a hole becomes a bare point. A false result means that the writer did not take the item.
class design_canvas final : public canvas {
public:
    design_canvas(output_file& output, std::uint8_t layer) : writer_(output, {}), layer_(layer) {
        // The layer's own record goes in ahead of the items, which carry its number.
        writer_.copy(make_item(db_layer{}, layer));
    }

    bool draw_line(const vec3& from, const vec3& to, int colour) override {
        return write_dsn_item(db_line{from, to}, colour);
    }
    bool draw_arc(const drawn_arc& arc, int colour) override {
        return write_dsn_item(arc.shape, colour);
    }
    bool draw_hole(const vec3& position, int colour) override {
        return write_dsn_item(db_point{position}, colour);
    }

private:
    // The colour is narrowed to a byte without a check, so it must already lie between 0 and 255.
    bool write_dsn_item(db_body body, int colour) {
        return writer_.write(make_item(std::move(body), layer_, static_cast<std::uint8_t>(colour)))
            .has_value();
    }

    db_writer writer_;
    std::uint8_t layer_;
};

}  // namespace

int pathdraw_main(const arguments& args, console& con) {
    con.print_error("pathdraw -- Convert INC file to DSN file. Version 4.00\n");
    const auto options = read_draw_options(args, "b:a:r:n:s:l:w", con);
    if (!options) exit_program(exit_failure, std::string(usage_text));
    // The option is held as an int, so that 256 is turned away here instead of wrapping round to
    // layer 0.
    const auto layer = fit<std::uint8_t>(options->layer);
    if (!layer) fatal("Layer number %d is not between 0 and 255.\n", options->layer);

    configuration config = set_program_dir(args[0]);
    input_file input = opened_or_exit(con, open_data_file(config, options->files[0], inc_files));
    const std::string name = output_file_name(config, options->files, dsn_files);
    // The input has to be open first, because create is given its source.
    output_file output = opened_or_exit(con, output_file::create(name, {&input.source()}));

    // The canvas writes through output, which is declared earlier and so outlives it.
    design_canvas design(output, *layer);
    const bool complete = draw_inc_records(input, *options, {.holes = true}, design, con);
    // Closed before the exit status is worked out, and after the last drawing call.
    output.close();
    return exit_status(complete);
}

}  // namespace quintor
