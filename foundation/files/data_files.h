#pragma once
// The data-file opener. Every data file is named relative to the program folder
// ("dati\sectors.hdr") and opened from the base folder: the user's program folder laid over the
// read-only installation data, which read-only modes fall back on. When a file is in neither
// and SearchOnCd is on, it is looked for in the alternative (removable-media) folders, with a
// prompt to insert the disc while any such folder exists. A name may end in "::" and an offset
// (a file stored inside another file).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/files/utf8_files.h"

namespace foundation {

struct DataFolderList {
    // The user's program folder, ending in a separator. Names are appended to it as they are.
    std::string base;
    // Roots of removable media, each ending in a separator, in the system's order; at most 15.
    std::vector<std::string> alternatives;
};

// Filled once at start-up, before the first data file opens.
extern DataFolderList DataFolders;
// Whether files missing from the base folder are looked for in the alternative folders. On at
// every start; the prompt's Cancel and the "Search on CD" command switch it off.
extern bool SearchOnCd;
// The alternative folder where ResolveDataFilePath last found a file, or -1.
extern int32_t ResolveDataFileIndex;
// Every text LogOpenResult has written during the run.
extern std::set<std::string> LoggedOpenResults;

// The start values of the data-file globals and of the start-up log (closed, StartDebug off,
// the system clock).
void InitDataFileGlobals();

// OpenDataFileInFolders with a fresh remembered index of -1.
FileHandle OpenDataFile(const std::string& name, const std::string& mode,
                        int32_t* from_alternative = nullptr);

// The full search. `from_alternative` (may be null) becomes 0 when the file came from the base
// folder and 1 when it came from an alternative folder or nothing opened without a prompt; a
// Cancel in the prompt leaves it as it was. `remembered` is the caller's index of the
// alternative folder where the file was last found (-1 for none): tried first, updated when
// the file is found elsewhere. A file missing from the base folder is logged once in the
// start-up log. Never shows an error; an empty handle is the caller's to report.
FileHandle OpenDataFileInFolders(const std::string& name, const std::string& mode, int32_t* from_alternative,
                                 int32_t& remembered);

// The base folder only: no log line, no prompt. A writing mode opens in the user's folder,
// creating the folders the name needs there.
FileHandle OpenDataFileInBase(const std::string& name, const std::string& mode);

// The alternative folders only, in order; the first that opens. No log line, no prompt.
FileHandle OpenDataFileInAlternates(const std::string& name, const std::string& mode);

// The full path under which `name` exists (file or folder): the user's folder, the
// installation, then, when `alternatives_allowed`, the alternative folder remembered in
// ResolveDataFileIndex and every alternative folder, prompting at most `prompt_count` times
// while any exists. "" when it exists nowhere or the prompt is cancelled.
std::string ResolveDataFilePath(const std::string& name, bool alternatives_allowed, int32_t prompt_count);

// Where OpenDataFile would open `name` for reading, for a reader that opens the file itself:
// the same search, log line and prompt (its Cancel switches SearchOnCd off), giving the path as
// ResolveDataFilePath does, or "" when the file is nowhere.
std::string FindDataFileForRead(const std::string& name);

// Writes "[open result] <text> \n" into the start-up log, once per text in the whole run, and
// only while the log is open.
void LogOpenResult(const std::string& text);

}  // namespace foundation
