#pragma once
// Paths as the program names them ("DATI\\incoming\\", "dati\\Sectors.HDR") mapped to this
// system, and the two folders the program works from: the user's program folder, where
// everything is written, and the read-only installation data beside the executable.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Maps `name` to a path here: backslashes become slashes, each component matches an existing
// entry below `base` without regard to case (an exact match wins), and components that exist
// nowhere stay as written except folders of a relative path, which are lower-cased, as the
// folders on disk are. "." and empty components drop out; ".." goes up. A trailing separator
// stays. The result is relative when `name` is, and then is meant relative to `base` (empty:
// the working directory).
std::filesystem::path ResolvePath(std::string_view name, const std::filesystem::path& base = {});

// For reading: the file in the program folder (the working directory), else the one in the
// installation data folder, else the program-folder path of ResolvePath.
std::filesystem::path ResolvePathForRead(std::string_view name);

// For writing: always below the program folder (the working directory) for a relative name.
std::filesystem::path ResolvePathForWrite(std::string_view name);

// Joins a name read from a data file to a folder of the program. Absolute names, drive
// letters and ".." components are refused (nullopt): such a name must never leave its folder.
std::optional<std::string> JoinDataName(std::string_view folder, std::string_view name);

// The user's program folder: $NORVANE_HOME, else $XDG_DATA_HOME/norvane, else
// ~/.local/share/norvane.
std::filesystem::path ProgramFolder();

// Creates the program folder when missing and makes it the working directory. On failure
// returns false with a reason in `error`.
bool EnterProgramFolder(std::string* error);

// The installation data folder: the first of the executable's folder and
// <executable>/../share/norvane that holds "dati"; empty when neither does.
std::filesystem::path InstallationFolder();

// Replaces the installation folder found from the executable (tests; empty restores it).
void SetInstallationFolder(const std::filesystem::path& folder);

}  // namespace platform
