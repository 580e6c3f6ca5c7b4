/*
 * Reads and writes zero-terminated strings with the same byte layout through iostreams and C stdio
 * files.
 */
#include "foundation/text/stream_strings.h"

#include <cstring>
#include <istream>
#include <ostream>

namespace foundation {

std::string ReadStreamString(std::istream& input) {
    std::string text;
    // With '\0' as the delimiter, getline consumes the zero byte, and it also stops at the end of
    // the stream.
    std::getline(input, text, '\0');
    return text;
}

std::string ReadFileString(std::FILE* input) {
    std::string text;
    int c;
    while ((c = std::getc(input)) != EOF && c != 0) text += static_cast<char>(c);
    return text;
}

std::ostream& WriteStreamString(const std::string& text, std::ostream& output) {
    // strlen stops at the first embedded NUL, so only the text before it is written, plus one zero
    // byte.
    return output.write(text.c_str(), static_cast<std::streamsize>(std::strlen(text.c_str()) + 1));
}

size_t WriteFileString(const std::string& text, std::FILE* output) {
    return std::fwrite(text.c_str(), std::strlen(text.c_str()) + 1, 1, output);
}

}  // namespace foundation
