#pragma once
// The one place where a path of the program (UTF-8, backslashes and any case allowed, relative
// to the program folder) meets the file system, and the small file routines built on it.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/whole_file.h"

namespace foundation {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open file; empty stands for a file that could not be opened.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// True for a C mode that only reads ("r", "rb", "rt"); "w", "a" and "+" write.
bool ModeOnlyReads(std::string_view mode);

// Opens a plain path with a C mode ("rb", "rt", "wb", ...): "::" in it is part of the name. A
// mode that only reads also finds the file in the installation's data folder. Only regular
// files open: a folder, a FIFO or a device is refused before anything is read or truncated.
// Empty on failure, with the reason in `error` when it is given.
FileHandle OpenFileUtf8(const std::string& path, const std::string& mode,
                        platform::FileReadError* error = nullptr);

enum class LineRead {
    Line,   // a line was read
    End,    // the end of the file, nothing read
    Error,  // the system failed a read; the part of a line read before it is no line
};

// Reads one line without its line end; a CR before the LF is dropped too, so files written with
// CRLF line ends read the same. A last line without a line end is a line.
LineRead ReadTextLineChecked(std::FILE* file, std::string& line);
// The same, false at the end of the file and on a read error alike.
bool ReadTextLine(std::FILE* file, std::string& line);
// The lines of a whole text, read as ReadTextLine reads them from a file.
std::vector<std::string> SplitTextLines(std::string_view text);

// Copies the bytes of `source` (an embedded-file reference is copied from its first content
// byte to the end of its container) to `target`. With `overwrite` false an existing target is
// left alone (false). A failed copy leaves the target as it was.
bool CopyFileContents(const std::string& source, const std::string& target, bool overwrite);

// True when `path` (a plain path or an embedded-file reference) opens for reading.
bool FileExists(const std::string& path);
// True when the plain path opens for reading; for names the user typed or chose.
bool PlainFileExists(const std::string& path);

// Copies `source` to `target`; nonzero on success. With `fail_if_exists` and an existing
// target: 0 with errno EEXIST.
int CopyFileUtf8(const std::string& source, const std::string& target, bool fail_if_exists);

// Renames; fails when `new_path` exists. 0 on success, -1 on failure.
int RenameFileUtf8(const std::string& old_path, const std::string& new_path);

// Deletes a file. 0 on success, -1 on failure.
int DeleteFileUtf8(const std::string& path);

}  // namespace foundation
