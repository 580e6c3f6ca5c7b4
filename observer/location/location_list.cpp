/*
 * Keeps the location database in memory and on disk. LoadLocationList finds the language's
 * location file through the data-file search, drops unsound records, repairs one known record,
 * sorts by name and puts the user-defined entry at index 0. SaveLocationList writes entries 1 to n
 * back atomically into the user's folder; when the last load found the file damaged, it first
 * keeps that file aside as a .bak. FindLocationByName copies a matching entry into the site values
 * and the current-location globals. DamagedLocationFile carries the damage state from a load to
 * the next save, and SetLocationStartValues and LoadLocationList both clear it.
 */
#include "observer/location/location_list.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include "foundation/files/data_files.h"
#include "foundation/text/message_box.h"
#include "foundation/text/translation.h"
#include "observer/location/site_values.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"
#include "platform/files/whole_file.h"

namespace observer {

std::vector<Tsite> LocationList;
Tsite CurrentLocation;
int32_t CurrentLocationIndex;
std::string CurrentLocationName;

namespace {
// The location file of the last load when it could not be read whole (a read error, a damaged
// tail, records left out): saving over it first keeps it aside, so nothing it held is lost.
std::optional<std::filesystem::path> DamagedLocationFile;
}  // namespace

// Clearing the damaged file here means a save after a reset never makes a backup or shows the
// damage message.
void SetLocationStartValues() {
    DamagedLocationFile.reset();
    LocationList.clear();
    LocationList.shrink_to_fit();
    CurrentLocation = Tsite();
    CurrentLocationIndex = 0;
    CurrentLocationName.clear();
}

std::optional<std::string> LocationFileName() {
    const std::optional<std::string> tag = foundation::LanguageTag();
    if (!tag) return std::nullopt;
    return "i18n\\location-" + *tag + ".dat";
}

// Every test must hold or nothing changes: the exact name, latitude and longitude inside narrow
// windows around the stored values, height 0, body 3 and zone 12. A record whose values differ in
// any way is left as it is.
bool RepairKnownLocationError(Tsite& site) {
    // Older databases place this city near Moscow. Its real longitude is east, so negative
    // in our convention.
    if (site.name != "[Russia] Kaliningrad") return false;
    if (!(site.latitude > 0.9761574146526725 && site.latitude < 0.9761678866281845)) return false;
    if (!(site.longitude > -0.6618340883440058 && site.longitude < -0.6618236163684937)) return false;
    if (site.height != 0.0 || site.homeBody != 3 || site.zone != 12) return false;
    site.latitude = 0.9550441666912971;
    site.longitude = -0.3544763710800483;
    site.height = 0.0;
    site.zone = 12;
    return true;
}

namespace {

// Decides whether the file on disk may hold more than was loaded. A missing or non-regular file is
// not damaged, because there is nothing to keep aside. A failed open, a file over the limit or a
// read error counts as damaged. A file read whole is damaged only when decoding stopped early or
// unsound records were dropped. The final return covers enum values outside the switch.
bool ReadWasDamaged(const platform::WholeFile& file, const DecodedLocationFile& decoded, size_t skipped) {
    switch (file.error) {
        case platform::FileReadError::None:
            return !decoded.complete || skipped > 0;
        case platform::FileReadError::CannotOpen:
        case platform::FileReadError::TooLarge:
        case platform::FileReadError::ReadError:
            return true;
        case platform::FileReadError::Missing:
        case platform::FileReadError::NotRegular:
            return false;
    }
    return true;
}

// Gives `file` the second name `backup` without reading it (it may not read to its end); a
// copy where the file system has no links. False when neither works.
bool KeepAside(const std::filesystem::path& file, const std::filesystem::path& backup) {
    // A backup that is already the same file needs nothing more. An older backup is removed first
    // because create_hard_link fails when the new name exists.
    std::error_code ec;
    if (std::filesystem::equivalent(file, backup, ec)) return true;
    std::filesystem::remove(backup, ec);
    std::filesystem::create_hard_link(file, backup, ec);
    if (!ec) return true;
    // The copy overwrites anything still at the backup name, and its result becomes the answer.
    return std::filesystem::copy_file(file, backup, std::filesystem::copy_options::overwrite_existing, ec);
}

// Before the first save over a damaged file: keeps it as "<name>.bak" when the save would
// replace it, and tells the user. False when it could not be kept.
bool KeepDamagedFile(const std::filesystem::path& target) {
    // Called only while DamagedLocationFile holds a path, which SaveLocationList checks first.
    const std::filesystem::path damaged = *DamagedLocationFile;
    std::error_code ec;
    std::string text =
        foundation::TranslateUtf8("40218$Error reading from the file") + "\n" + damaged.string();
    // A backup is needed only when the save would overwrite the damaged file itself. A damaged
    // file elsewhere, such as the installation's copy, is not replaced by a save into the user's
    // folder, so only the message is shown.
    if (std::filesystem::equivalent(damaged, target, ec)) {
        std::filesystem::path backup = target;
        backup += ".bak";
        if (!KeepAside(target, backup)) return false;
        text += "\n-> " + backup.string();
    }
    // Cleared before the message so the warning appears once per load. When KeepAside fails above,
    // it stays set, and each later save tries again and writes nothing.
    DamagedLocationFile.reset();
    foundation::ShowErrorMessage(text);
    return true;
}

}  // namespace

// Entry 0 is inserted last whatever happened, so after a load the list is never empty and file
// records start at index 1.
void LoadLocationList() {
    LocationList.clear();
    DamagedLocationFile.reset();
    if (const std::optional<std::string> name = LocationFileName()) {
        if (const std::string found = foundation::FindDataFileForRead(*name); !found.empty()) {
            const std::filesystem::path path = platform::ResolvePathForRead(found);
            const platform::WholeFile file = platform::ReadWholeFile(path, kLocationFileLimit);
            DecodedLocationFile decoded = DecodeLocationFile(std::as_bytes(std::span(file.bytes)));
            // Dropped records are counted because losing them makes the file damaged: a save would
            // otherwise replace a file holding records that were never loaded.
            const size_t skipped = std::erase_if(
                decoded.records, [](const Tsite& site) { return !LocationRecordIsSound(site); });
            if (ReadWasDamaged(file, decoded, skipped)) DamagedLocationFile = path;
            // The repair changes no name, so running it before the sort leaves the order
            // unaffected.
            for (Tsite& site : decoded.records) RepairKnownLocationError(site);
            // stable_sort keeps file order among names equal up to ASCII case, and
            // FindLocationByName then matches the first of them.
            std::stable_sort(
                decoded.records.begin(), decoded.records.end(),
                [](const Tsite& a, const Tsite& b) { return CompareLocationNames(a.name, b.name) < 0; });
            LocationList = std::move(decoded.records);
        }
    }
    LocationList.insert(LocationList.begin(), Tsite(foundation::TranslateUtf8("40300$User defined")));
}

bool SaveLocationList() {
    bool written = false;
    if (const std::optional<std::string> name = LocationFileName()) {
        // Entry 0 is never written. An empty list, as before any load, gives a file with a count
        // of 1 and no records.
        const std::span<const Tsite> records =
            LocationList.empty() ? std::span<const Tsite>() : std::span<const Tsite>(LocationList).subspan(1);
        const std::filesystem::path target =
            platform::ResolvePathForWrite(foundation::DataFolders.base + *name);
        std::error_code ec;
        // Creates the user's folder on the first save. An error here is ignored and shows up as a
        // failed write.
        if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
        // Nothing is written when a damaged file could not be kept aside.
        if (!DamagedLocationFile || KeepDamagedFile(target))
            written = platform::WriteFileAtomically(target, EncodeLocationFile(records));
    }
    if (!written) foundation::ShowMessage(foundation::TranslateUtf8("40213$Error writing to the file"));
    return written;
}

// The search starts at 1 so the user-defined entry is never found. For example, with the list
// [User defined, [Italy] Milano], the name "[italy] milano" matches index 1, which becomes
// CurrentLocationIndex, and SiteChanged is set.
int32_t FindLocationByName(std::string_view name) {
    for (size_t i = 1; i < LocationList.size(); ++i) {
        const Tsite& site = LocationList[i];
        if (CompareLocationNames(site.name, name) != 0) continue;
        SiteChanged = 1;
        CurrentLocationIndex = static_cast<int32_t>(i);
        SiteLatitude = site.latitude;
        SiteLongitude = site.longitude;
        SiteHeight = site.height;
        HomeBody = site.homeBody;
        AbsoluteSite = site.absolute;
        CurrentLocationName = site.name;
        CurrentLocation = site;
        return 0;
    }
    return -1;
}

// When the database lacks the default name, FindLocationByName returns -1 and the values already
// set stay.
void LoadLocationData() {
    LoadLocationList();
    FindLocationByName(kDefaultLocationName);
}

}  // namespace observer
