// The Start and Global sections, which are listed on the standard output as they are read.
#pragma once

#include <string>

#include "iges/reader/iges_file.h"
#include "iges/reader/param_reader.h"
#include "iges/settings/config_file.h"

namespace quintor::iges {

struct global_section {
    sender from;
    std::string author;
    double scale = 1;
    bool in_millimetres = false;
};

void print_start_section(iges_file& source, console& con);

// Also gives the reader the file's delimiters.
global_section read_global_section(param_reader& params, console& con);

}  // namespace quintor::iges
