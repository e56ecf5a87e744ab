// The entry point of every program; the build names the program's own main in PROGRAM_MAIN.

#include "platform/program.h"

namespace quintor {
int PROGRAM_MAIN(const arguments& args, console& con);
}

int main(int argc, char** argv) { return quintor::run_program(argc, argv, quintor::PROGRAM_MAIN); }
