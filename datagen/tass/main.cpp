// convert_tass <tass17_terms.txt> <sat_sat.dat>: converts the TASS 1.7 table into the program's
// series file, checks the result against the table's own formulas and writes it only then.

#include <cstdio>
#include <string>

#include "datagen/tass/tass_conversion.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: convert_tass <tass17_terms.txt> <sat_sat.dat>\n");
        return 2;
    }
    std::string report;
    const int status = datagen::tass::ConvertTassFile(argv[1], argv[2], report);
    std::fputs(report.c_str(), stderr);
    return status;
}
