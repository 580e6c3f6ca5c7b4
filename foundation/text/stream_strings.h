#pragma once
// NUL-terminated strings in binary files (situations, scripts, name files): the bytes of the
// text and one zero byte, no length field.

#include <cstdio>
#include <iosfwd>
#include <string>

namespace foundation {

// The text up to the next zero byte (consumed) or the end of the stream; a string cut by the
// end of the stream comes back as read.
std::string ReadStreamString(std::istream& input);
std::string ReadFileString(std::FILE* input);

// Writes `text` up to its first NUL and one zero byte.
std::ostream& WriteStreamString(const std::string& text, std::ostream& output);
// Returns the count of items written: 1 on success.
size_t WriteFileString(const std::string& text, std::FILE* output);

}  // namespace foundation
