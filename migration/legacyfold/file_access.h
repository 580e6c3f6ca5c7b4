#pragma once
// How legacyfold reaches its files: names relative to the working directory only (never the
// installation's data folder), and language files replaced atomically.

#include <optional>
#include <string>
#include <vector>

namespace legacyfold {

// The whole file as bytes; nullopt when it is missing, not a regular file, cannot be read to its
// end or is larger than any file of an installation.
std::optional<std::string> ReadFileBytes(const std::string& name);

// The lines of a text file, without their line ends (a CR before the LF is dropped, as Windows
// text mode does); nullopt as for ReadFileBytes.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& name);

// The path of an existing file `name` below the working directory, relative to it; empty when
// there is none.
std::string ResolvePathHere(const std::string& name);

// Replaces the file with `contents`; false, with the old file intact, when anything fails.
bool ReplaceFile(const std::string& name, const std::string& contents);

}  // namespace legacyfold
