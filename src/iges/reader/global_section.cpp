#include "iges/reader/global_section.h"

#include <algorithm>

#include "dsn/format/items.h"

namespace quintor::iges {
namespace {

constexpr int unit_millimetres = 2;
constexpr int precision_parameters = 5;

// MM/DD/YY from YYMMDD.HHNNSS or YYYYMMDD.HHNNSS.
std::string short_date(std::string date) {
    constexpr std::size_t long_form_digits = 8;
    if (std::min(date.find_first_not_of("0123456789"), date.size()) == long_form_digits) {
        date.erase(0, 2);
    }
    date.resize(6, ' ');
    return date.substr(2, 2) + "/" + date.substr(4, 2) + "/" + date.substr(0, 2);
}

// A miscounted string shifts the fields behind it, and the scale would then be whatever number came
// to stand in its place. So it is believed only where it and the unit flag are plain numbers.
void read_scale_and_unit(param_reader& params, global_section& global, console& con) {
    const double scale = params.read_real_param();
    const bool scale_is_number = !params.param_malformed();
    const int unit = params.read_int_param();
    if (scale_is_number && !params.param_malformed() && scale >= zero_tol) global.scale = scale;
    global.in_millimetres = unit == unit_millimetres;
    con.print("Scale %f, Units %s, Unit code %d, ", global.scale,
              params.read_string_param().c_str(), unit);
}

}  // namespace

void print_start_section(iges_file& source, console& con) {
    con.print("Start Section:\n");
    for (int n = 1; n <= source.counts().start; ++n) {
        const std::string_view record = source.section_record(section::start, n);
        con.print("%.*s\n", static_cast<int>(data_columns), record.data());
    }
}

global_section read_global_section(param_reader& params, console& con) {
    global_section global;
    params.begin_global();
    con.print("Delimiters - Parameter:\"%c\"   End of Record:\"%c\"\n",
              params.parameter_delimiter(), params.record_delimiter());

    con.print("Product ID:%s, ", params.read_string_param().c_str());
    con.print("File Name:%s\n", params.read_string_param().c_str());
    global.from.system_id = params.read_string_param();
    con.print("System ID:%s\n", global.from.system_id.c_str());
    global.from.preprocessor_version = params.read_string_param();
    con.print("Translator Version:%s\n", global.from.preprocessor_version.c_str());

    con.print("Precision Info:");
    for (int n = 1; n <= precision_parameters; ++n) {
        con.print("%d%c", params.read_int_param(), n < precision_parameters ? ' ' : '\n');
    }
    con.print("Receiving System:%s\n", params.read_string_param().c_str());

    read_scale_and_unit(params, global, con);

    params.read_int_param();   // the number of line weights
    params.read_real_param();  // the width of the heaviest
    const std::string date = params.read_string_param();
    con.print("Resolution %f\n", params.read_real_param());
    params.read_real_param();  // the largest coordinate
    con.print("Dated %s\n", short_date(date).c_str());

    // Both are listed as the design file's header will hold them.
    db_header header;
    header.author = global.author = params.read_string_param();
    header.title = global.from.organization = params.read_string_param();
    con.print("Author:%s, %s\n", header.author.str().c_str(), header.title.str().c_str());
    return global;
}

}  // namespace quintor::iges
