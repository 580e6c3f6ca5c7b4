/*
 * Locates and opens data files named relative to the program folder. It tries the user's folder,
 * then the installation folder for read-only modes, then the removable-media folders in
 * DataFolders.alternatives. OpenDataFileInFolders and FindDataFileForRead follow the same
 * sequence: the base search, one log line per failing name through LogOpenResult, then repeated
 * scans of the alternatives with an insert-disc prompt between scans, until a file appears or the
 * prompt is cancelled. A Cancel switches the shared SearchOnCd off, so later lookups stop at the
 * base folder. The alternative that last succeeded is remembered and tried first next time: in the
 * caller's variable when opening, in ResolveDataFileIndex for path lookups.
 */
#include "foundation/files/data_files.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include "foundation/files/embedded_files.h"
#include "foundation/files/startup_log.h"
#include "foundation/text/message_box.h"
#include "foundation/text/path_exists.h"
#include "foundation/text/translation.h"
#include "platform/files/paths.h"

namespace foundation {

DataFolderList DataFolders;
bool SearchOnCd = true;
int32_t ResolveDataFileIndex = -1;
std::set<std::string> LoggedOpenResults;

namespace {

// The installation's data folder as a prefix for names, or "" when there is none or it is the
// user's folder itself.
std::string InstallationPrefix() {
    const std::filesystem::path installation = platform::InstallationFolder();
    if (installation.empty()) return {};
    std::string prefix = installation.string();
    if (prefix.back() != '/') prefix += '/';
    std::error_code ec;
    // std::filesystem::equivalent with an error code returns false when either path is missing, so
    // the prefix is kept in that case. The prefix is dropped when both paths name the same folder,
    // so a read does not try that folder twice.
    if (!DataFolders.base.empty() && std::filesystem::equivalent(installation, DataFolders.base, ec))
        return {};
    return prefix;
}

// A writer of a new file in the user's folder finds the folders the installation has there.
void CreateFoldersFor(const std::string& path) {
    // A "::offset" suffix is cut off so the folders are made for the container. With no "::",
    // rfind gives npos and the whole path is kept.
    const std::string file = path.substr(0, path.rfind("::"));
    const std::filesystem::path parent = platform::ResolvePathForWrite(file).parent_path();
    std::error_code ec;
    // Errors are ignored here; a folder that cannot be made shows up as a failure of the open that
    // follows.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

bool IsRemembered(int32_t index) {
    // Rejects -1 and any index beyond the current list, so a stale index is skipped instead of
    // being read out of range.
    return index >= 0 && static_cast<size_t>(index) < DataFolders.alternatives.size();
}

// The prompt to insert the disc; true for OK.
bool AskForDisc() {
    // Any answer but OK, closing the box included, counts as a refusal.
    return ShowMessageBox(nullptr, Translate("40210$Insert the CD"), Translate("40211$CD required"),
                          MB_OKCANCEL | MB_TASKMODAL) == IDOK;
}

void SetFlag(int32_t* flag, int32_t value) {
    if (flag) *flag = value;
}

}  // namespace

void InitDataFileGlobals() {
    DataFolders = {};
    SearchOnCd = true;
    ResolveDataFileIndex = -1;
    LoggedOpenResults.clear();
    CloseStartupLog();
    StartDebug = false;
    SetStartupLogClock({});
}

FileHandle OpenDataFile(const std::string& name, const std::string& mode, int32_t* from_alternative) {
    int32_t remembered = -1;
    // The remembered index is local, so each call starts with no alternative preferred and forgets
    // the one it found.
    return OpenDataFileInFolders(name, mode, from_alternative, remembered);
}

FileHandle OpenDataFileInFolders(const std::string& name, const std::string& mode, int32_t* from_alternative,
                                 int32_t& remembered) {
    // The remembered alternative is tried before the base folder, so a file last found on a disc
    // keeps coming from there.
    if (IsRemembered(remembered)) {
        FileHandle file =
            OpenEmbeddedFile(DataFolders.alternatives[static_cast<size_t>(remembered)] + name, mode);
        if (file) {
            SetFlag(from_alternative, 1);
            return file;
        }
    }
    if (FileHandle file = OpenDataFileInBase(name, mode)) {
        SetFlag(from_alternative, 0);
        // Finding the file in the base folder clears the memory, so the caller's next call goes to
        // the base folder first.
        remembered = -1;
        return file;
    }
    LogOpenResult("File [" + DataFolders.base + name + "] failed opening");
    // Without alternative folders a prompt could never be answered by inserting anything.
    if (!SearchOnCd || DataFolders.alternatives.empty()) {
        SetFlag(from_alternative, 1);
        return {};
    }
    // Each pass tries every alternative in order. An OK in the prompt starts another pass, since a
    // disc may have been inserted. A Cancel turns SearchOnCd off and returns empty, leaving
    // from_alternative alone.
    for (;;) {
        for (size_t i = 0; i < DataFolders.alternatives.size(); ++i) {
            if (FileHandle file = OpenEmbeddedFile(DataFolders.alternatives[i] + name, mode)) {
                remembered = static_cast<int32_t>(i);
                SetFlag(from_alternative, 1);
                return file;
            }
        }
        if (!AskForDisc()) {
            SearchOnCd = false;
            return {};
        }
    }
}

FileHandle OpenDataFileInBase(const std::string& name, const std::string& mode) {
    const std::string user_path = DataFolders.base + name;
    // When ModeOnlyReads is false the file stays in the user's folder; the installation folder is
    // never opened for writing.
    if (!ModeOnlyReads(mode)) {
        CreateFoldersFor(user_path);
        return OpenEmbeddedFile(user_path, mode);
    }
    if (FileHandle file = OpenEmbeddedFile(user_path, mode)) return file;
    const std::string installation = InstallationPrefix();
    if (installation.empty()) return {};
    return OpenEmbeddedFile(installation + name, mode);
}

FileHandle OpenDataFileInAlternates(const std::string& name, const std::string& mode) {
    for (const std::string& folder : DataFolders.alternatives) {
        if (FileHandle file = OpenEmbeddedFile(folder + name, mode)) return file;
    }
    return {};
}

std::string ResolveDataFilePath(const std::string& name, bool alternatives_allowed, int32_t prompt_count) {
    if (std::string path = DataFolders.base + name; PathExists(path)) return path;
    if (const std::string installation = InstallationPrefix(); !installation.empty()) {
        if (std::string path = installation + name; PathExists(path)) return path;
    }
    if (!alternatives_allowed) return {};
    // ResolveDataFileIndex is kept even when a later lookup finds its file in the base folder.
    if (IsRemembered(ResolveDataFileIndex)) {
        std::string path = DataFolders.alternatives[static_cast<size_t>(ResolveDataFileIndex)] + name;
        if (PathExists(path)) return path;
    }
    for (;;) {
        for (size_t i = 0; i < DataFolders.alternatives.size(); ++i) {
            if (std::string path = DataFolders.alternatives[i] + name; PathExists(path)) {
                ResolveDataFileIndex = static_cast<int32_t>(i);
                return path;
            }
        }
        // prompt_count bounds the prompts. With 0 there is one scan and no prompt; with 1 there is
        // a scan, a prompt and one more scan.
        if (prompt_count < 1 || DataFolders.alternatives.empty() || !AskForDisc()) return {};
        --prompt_count;
    }
}

std::string FindDataFileForRead(const std::string& name) {
    // The base folders are searched alone first, so no prompt appears for a file that is there.
    if (std::string path = ResolveDataFilePath(name, false, 0); !path.empty()) return path;
    LogOpenResult("File [" + DataFolders.base + name + "] failed opening");
    if (!SearchOnCd || DataFolders.alternatives.empty()) return {};
    // With an effectively unlimited prompt count, a search that finds nothing ends almost only by
    // Cancel. That then switches SearchOnCd off, as OpenDataFileInFolders does.
    std::string path = ResolveDataFilePath(name, true, std::numeric_limits<int32_t>::max());
    if (path.empty()) SearchOnCd = false;
    return path;
}

void LogOpenResult(const std::string& text) {
    // A text is recorded only once it is written, so a text dropped while the log is closed can
    // still be written after the log opens.
    if (!StartupLog || LoggedOpenResults.contains(text)) return;
    WriteStartupLogText("[open result] " + text + " \n");
    LoggedOpenResults.insert(text);
}

}  // namespace foundation
