// postgen: turns a toolpath into the NC program of a machine that a format file describes.
#pragma once

#include <string>

#include "platform/program.h"

namespace quintor {

int postgen_main(const arguments& args, console& con);

namespace post {

// The same with another format file than postform.luc. A name with an 'e' in it allows the second
// letter set.
int run_with_format(const std::string& FormatFileName, const arguments& args, console& con);

}  // namespace post
}  // namespace quintor
