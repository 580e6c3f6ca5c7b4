/*
 * Maps names written with either separator onto the disk, matching each component against existing
 * entries without regard to ASCII case, and chooses between the working directory and the
 * installation folder for reading. ResolvePath walks the name once, building the result alongside
 * a parallel on-disk path under base, so each lookup sees the folder just chosen. The installation
 * folder is searched once from /proc/self/exe and cached under a mutex until SetInstallationFolder
 * replaces or clears it.
 */
#include "platform/files/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return LowerAscii(c); });
    return out;
}

// Empty components are kept, so "a\b/" gives {"a", "b", ""} and an empty path gives one empty
// part; callers rely on them to see separators.
std::vector<std::string_view> SplitComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool EndsWithSeparator(std::string_view path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// The entry of `folder` named `component`, matched exactly first, then without regard to
// case (the smallest such name, so the choice does not depend on directory order).
std::optional<std::string> FindEntry(const fs::path& folder, std::string_view component) {
    std::error_code ec;
    // The exact name is tried first, so the usual case costs one stat instead of a directory scan.
    if (fs::exists(folder / component, ec)) return std::string(component);
    std::optional<std::string> best;
    // A listing error ends the scan and keeps whatever match was found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (EqualsIgnoringAsciiCase(name, component) && (!best || name < *best)) best = std::move(name);
    }
    return best;
}

std::mutex installation_mutex;
// nullopt means not searched yet; an empty path returned by the search is cached like any other
// result.
std::optional<fs::path> installation_override;

fs::path FindInstallationFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    fs::path dir = exe.parent_path();
    // A candidate counts only when it holds a "dati" directory; for an executable in /usr/bin the
    // second candidate is /usr/share/norvane.
    for (const fs::path& candidate : {dir, dir.parent_path() / "share" / "norvane"}) {
        if (fs::is_directory(candidate / "dati", ec)) return candidate;
    }
    return {};
}

}  // namespace

fs::path ResolvePath(std::string_view name, const fs::path& base) {
    const bool absolute = !name.empty() && (name.front() == '/' || name.front() == '\\');
    std::vector<std::string_view> parts = SplitComponents(name);
    const bool trailing = EndsWithSeparator(name);

    fs::path out = absolute ? fs::path("/") : fs::path();
    fs::path on_disk = absolute ? fs::path("/") : (base.empty() ? fs::path(".") : base);
    size_t last = parts.size();
    while (last > 0 && parts[last - 1].empty()) --last;

    for (size_t i = 0; i < last; ++i) {
        std::string_view part = parts[i];
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            out /= "..";
            on_disk /= "..";
            continue;
        }
        const bool is_file = (i + 1 == last) && !trailing;
        std::string actual;
        if (std::optional<std::string> found = FindEntry(on_disk, part)) {
            actual = std::move(*found);
        } else {
            // For "DATI\Sectors.HDR" with nothing on disk the result is "dati/Sectors.HDR"; when
            // base holds dati/sectors.hdr it is "dati/sectors.hdr".
            actual = (is_file || absolute) ? std::string(part) : LowerAscii(part);
        }
        out /= actual;
        on_disk /= actual;
    }
    // lexically_normal folds pairs such as dati/x/../y into dati/y; the next line makes sure a
    // trailing separator survives.
    out = out.lexically_normal();
    if (trailing && !out.empty() && out.filename() != "") out /= "";
    return out;
}

fs::path ResolvePathForRead(std::string_view name) {
    fs::path local = ResolvePath(name);
    if (local.is_absolute()) return local;
    std::error_code ec;
    if (fs::exists(local, ec)) return local;
    fs::path installation = InstallationFolder();
    if (!installation.empty()) {
        // Resolved against the installation folder so case matching sees its entries, not those of
        // the working directory.
        fs::path installed = installation / ResolvePath(name, installation);
        if (fs::exists(installed, ec)) return installed;
    }
    // Falling back to the local path makes a missing file carry its program-folder name.
    return local;
}

fs::path ResolvePathForWrite(std::string_view name) { return ResolvePath(name); }

std::optional<std::string> JoinDataName(std::string_view folder, std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return std::nullopt;
    // "C:\x" is refused; "dati" joined with "maps/x.dat" gives "dati/maps/x.dat", and an empty
    // folder leaves the name as it is.
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;  // a drive letter
    for (std::string_view part : SplitComponents(name)) {
        if (part == "..") return std::nullopt;
    }
    std::string joined(folder);
    if (!joined.empty() && !EndsWithSeparator(joined)) joined += '/';
    joined += name;
    return joined;
}

fs::path ProgramFolder() {
    auto env = [](const char* key) -> std::string_view {
        const char* value = std::getenv(key);
        return value ? std::string_view(value) : std::string_view();
    };
    if (std::string_view home = env("NORVANE_HOME"); !home.empty()) return fs::path(home);
    // A relative XDG_DATA_HOME is ignored, while NORVANE_HOME is used as given.
    if (std::string_view data = env("XDG_DATA_HOME"); !data.empty() && data.front() == '/') {
        return fs::path(data) / "norvane";
    }
    std::string_view home = env("HOME");
    std::string from_passwd;
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) from_passwd = pw->pw_dir;
        // from_passwd outlives the view pointing into it; with neither source home stays empty and
        // the result is the relative .local/share/norvane.
        home = from_passwd;
    }
    return fs::path(home) / ".local" / "share" / "norvane";
}

bool EnterProgramFolder(std::string* error) {
    fs::path folder = ProgramFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories also succeeds on an existing folder; the directory change runs only after
    // it.
    if (!ec) fs::current_path(folder, ec);
    if (ec) {
        if (error) *error = "cannot use the program folder " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

fs::path InstallationFolder() {
    std::lock_guard lock(installation_mutex);
    if (!installation_override) installation_override = FindInstallationFolder();
    return *installation_override;
}

void SetInstallationFolder(const fs::path& folder) {
    std::lock_guard lock(installation_mutex);
    if (folder.empty()) {
        // Back to nullopt, so the next InstallationFolder call searches again.
        installation_override.reset();
    } else {
        installation_override = folder;
    }
}

}  // namespace platform
