#include "observer/location/location_list.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/files/data_files.h"
#include "foundation/text/message_box.h"
#include "foundation/text/translation.h"
#include "observer/location/site_values.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"

namespace observer {

std::vector<Tsite> LocationList;
Tsite CurrentLocation;
int32_t CurrentLocationIndex;
std::string CurrentLocationName;

void SetLocationStartValues() {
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

// The whole content of an open file; grows only with what is really there.
std::vector<std::byte> ReadAll(std::FILE* file) {
    std::vector<std::byte> data;
    std::byte chunk[65536];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        data.insert(data.end(), chunk, chunk + got);
        if (got < sizeof chunk) break;
    }
    return data;
}

}  // namespace

void LoadLocationList() {
    LocationList.clear();
    if (const std::optional<std::string> name = LocationFileName()) {
        if (foundation::FileHandle file = foundation::OpenDataFile(*name, "rb")) {
            DecodedLocationFile decoded = DecodeLocationFile(ReadAll(file.get()));
            for (Tsite& site : decoded.records) RepairKnownLocationError(site);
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
        const std::span<const Tsite> records =
            LocationList.empty() ? std::span<const Tsite>() : std::span<const Tsite>(LocationList).subspan(1);
        const std::filesystem::path target =
            platform::ResolvePathForWrite(foundation::DataFolders.base + *name);
        std::error_code ec;
        if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
        written = platform::WriteFileAtomically(target, EncodeLocationFile(records));
    }
    if (!written) foundation::ShowMessage(foundation::TranslateUtf8("40213$Error writing to the file"));
    return written;
}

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

void LoadLocationData() {
    LoadLocationList();
    FindLocationByName(kDefaultLocationName);
}

}  // namespace observer
