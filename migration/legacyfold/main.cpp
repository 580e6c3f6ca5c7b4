// legacyfold ita|eng: run by the installer in the installation's folder, it carries the user's
// own entries of the previous installation into the new language files. Progress goes to
// standard output; the exit code is 0 when every kind of data was merged, 1 otherwise.

#include <iostream>
#include <string>
#include <vector>

#include "migration/legacyfold/legacyfold.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    int code = legacyfold::RunLegacyfold(args, std::cout);
    std::cout.flush();
    return code;
}
