#pragma once
// The commands of the trnmap tool, callable from tests.
//
//   trnmap extract [--source DIR]                  list the keys the sources use
//   trnmap make-en [--source DIR] --output FILE    write the English translation
//   trnmap sign FILE                               recompute the integrity line of FILE
//   trnmap verify FILE [--english FILE]            integrity, formats, keys missing

#include <iosfwd>
#include <string>
#include <vector>

namespace trnmap {

// Runs one command (args without the program name); returns the exit code.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace trnmap
