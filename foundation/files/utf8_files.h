#pragma once
// The one place where a path of the program (UTF-8, backslashes and any case allowed, relative
// to the program folder) meets the file system, and the small file routines built on it.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace foundation {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open file; empty stands for a file that could not be opened.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// True for a C mode that only reads ("r", "rb", "rt"); "w", "a" and "+" write.
bool ModeOnlyReads(std::string_view mode);

// Opens a plain path with a C mode ("rb", "rt", "wb", ...). A mode that only reads also finds
// the file in the installation's data folder. Folders never open. Empty on failure.
FileHandle OpenFileUtf8(const std::string& path, const std::string& mode);

// Reads one line without its line end; a CR before the LF is dropped too, so files written with
// CRLF line ends read the same. False at the end of the file.
bool ReadTextLine(std::FILE* file, std::string& line);

// Copies the bytes of `source` (an embedded-file reference is copied from its first content
// byte to the end of its container) to `target`. With `overwrite` false an existing target is
// left alone (false). A failed copy leaves the target as it was.
bool CopyFileContents(const std::string& source, const std::string& target, bool overwrite);

// True when `path` (a plain path or an embedded-file reference) opens for reading.
bool FileExists(const std::string& path);

// Copies `source` to `target`; nonzero on success. With `fail_if_exists` and an existing
// target: 0 with errno EEXIST.
int CopyFileUtf8(const std::string& source, const std::string& target, bool fail_if_exists);

// Renames; fails when `new_path` exists. 0 on success, -1 on failure.
int RenameFileUtf8(const std::string& old_path, const std::string& new_path);

// Deletes a file. 0 on success, -1 on failure.
int DeleteFileUtf8(const std::string& path);

}  // namespace foundation
