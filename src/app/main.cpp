#include "app/run.hpp"

// The command line is ignored; the program's name is all that is taken from it.
int main(int argc, char** argv) {
    RunProgram(argc > 0 ? argv[0] : nullptr);
}
