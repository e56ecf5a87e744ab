/*
 * Turns bodies into design-file items that carry the current layer and colour. set_layer only
 * remembers the name of a layer that has none yet, and write puts it out as a Layer item just
 * ahead of the first sound item. A layer without such an item therefore leaves nothing in the
 * file, unless name_layer is called.
 */
#include "importers/common/item_output.h"

#include "dsn/format/checks.h"
#include "platform/fatal.h"

namespace quintor {

item_output::item_output(output_file& output, const db_header& header, const char* layer_format,
                         std::uint8_t color, console& con)
    : output_(output),
      writer_(output, header),
      layer_format_(layer_format),
      con_(con),
      color_(color) {}

void item_output::set_author_and_title(std::string_view author, std::string_view title) {
    writer_.rewrite_header({DB_SIGNATURE, writer_.header().version, author, title});
}

void item_output::set_layer(int number, std::string_view name) {
    // Only the low byte counts: 300 becomes layer 300 - 256 = 44.
    layer_ = static_cast<std::uint8_t>(number);
    pending_name_.clear();
    if (named_[layer_]) return;
    pending_name_ = name.empty() ? format_text(layer_format_, number) : name;
}

void item_output::name_layer() {
    if (pending_name_.empty()) return;
    writer_.copy(make_item(db_layer{pending_name_}, layer_, color_));
    named_.set(layer_);
    pending_name_.clear();
}

bool item_output::write(db_body body) {
    db_item item =
        make_item(std::move(body), layer_, item_color_ != nullptr ? item_color_(color_) : color_);
    // Read now, since the item is moved away before a refusal is reported.
    const db_type type = item.header.type;
    // Soundness is tested before the Layer item goes out, or a refused item would leave its
    // layer's name behind.
    if (!pending_name_.empty() && is_sound(item)) name_layer();
    if (writer_.write(std::move(item))) {
        wrote_any_ = true;
        output_.keep_unfinished();
        return true;
    }
    report_refused_item(con_, type);
    refused_any_ = true;
    return false;
}

db_body connect_points(std::vector<vec3> points) {
    QUINTOR_ASSERT(!points.empty());
    if (points.size() == 1) return db_point{points[0]};
    if (points.size() == 2) return db_line{points[0], points[1]};
    return make_pline(std::move(points));
}

void report_refused_item(console& con, db_type type) {
    con.print_error("%s left out: it is degenerate or too large for a design file.\n",
                    db_type_name(type));
}

}  // namespace quintor
