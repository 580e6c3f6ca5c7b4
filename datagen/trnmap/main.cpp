// trnmap: builds, signs and checks the program's translation files.

#include <iostream>
#include <string>
#include <vector>

#include "datagen/trnmap/commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return trnmap::RunCommand(args, std::cout, std::cerr);
}
