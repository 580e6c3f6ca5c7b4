#pragma once
// Files stored inside other files. A record is a 4-byte little-endian signed size followed by
// that many content bytes; a reference to it is the container's path, "::" and the decimal
// offset of the first content byte.

#include <cstdio>
#include <iosfwd>
#include <string>

#include "foundation/files/utf8_files.h"

namespace foundation {

// Opens `path`, or, when it holds "::", the container before the last "::" positioned at the
// offset after it (no digits mean 0). A negative offset, one beyond the 32-bit range or a
// failed positioning gives an empty handle. Reading past the embedded content goes on into the
// rest of the container.
FileHandle OpenEmbeddedFile(const std::string& path, const std::string& mode);

// Appends a record holding the whole of `source` (a plain path) to `output`. False, with
// nothing written, when the source does not open or exceeds 2,147,483,647 bytes; false when a
// read or write fails midway.
bool EmbedFile(const std::string& source, std::FILE* output);
// The same record written to a stream; fails when the stream reports failure after a write.
bool CopyFileIntoStream(const std::string& source, std::ostream& output);

// Reads one record from `input` at its position and makes its content the file `target`,
// leaving `input` just after the record. With `overwrite` false an existing target is left
// alone (false, nothing read). A truncated record or a failed write gives false and leaves the
// target exactly as it was.
bool ExtractEmbeddedFile(std::FILE* input, const std::string& target, bool overwrite);

}  // namespace foundation
