// notemend <update file> <file to modify> <backup file>: brings an object-description file up to
// date for the installer. Messages go to standard output, wherever the caller sent it; the reason
// for a failure to standard error.

#include <iostream>
#include <string>
#include <vector>

#include "migration/notemend/file_operations.h"
#include "migration/notemend/notemend.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    notemend::SystemFileOperations files;
    int code = notemend::RunNotemend(args, std::cout, std::cerr, files);
    std::cout.flush();
    return code;
}
