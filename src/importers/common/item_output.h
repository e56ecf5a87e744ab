// Where an importer puts its items: a design file with a current colour and a current layer.
#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "dsn/format/writer.h"
#include "platform/console.h"

namespace quintor {

class item_output {
public:
    // Writes the header. `layer_format` makes a layer's name from its number.
    item_output(output_file& output, const db_header& header, const char* layer_format,
                std::uint8_t color, console& con);

    // For formats that bring their own.
    void set_author_and_title(std::string_view author, std::string_view title);

    std::uint8_t color() const { return color_; }
    void set_color(std::uint8_t color) { color_ = color; }

    // A format whose colours are numbered its own way: an item's header gets the current colour
    // as this maps it, while a Layer item keeps the current colour as it is.
    using color_map = std::uint8_t (*)(int);
    void set_item_colors(color_map map) { item_color_ = map; }

    // The low byte of `number` becomes the current layer. Unless that has been named, its Layer
    // item goes before its first item, with `name` or else with the text made from `number`.
    std::uint8_t layer() const { return layer_; }
    void set_layer(int number, std::string_view name = {});

    // Writes that Layer item now.
    void name_layer();

    // An item that a design file cannot hold is refused with a message, and leaves no byte. Items
    // are whole, so once one is written the output is kept however the run ends.
    bool write(db_body body);
    bool refused_any() const { return refused_any_; }
    bool wrote_any() const { return wrote_any_; }

private:
    output_file& output_;
    db_writer writer_;
    const char* layer_format_;
    console& con_;
    std::uint8_t color_;
    color_map item_color_ = nullptr;
    std::uint8_t layer_ = 0;
    std::bitset<db_layer_count> named_;
    std::string pending_name_;  // of the current layer, until it is written
    bool refused_any_ = false;
    bool wrote_any_ = false;
};

// A Point, a Line or a Polyline, by the number of points.
db_body connect_points(std::vector<vec3> points);

// Tells the user that the design-file writer would not take an item.
void report_refused_item(console& con, db_type type);

}  // namespace quintor
