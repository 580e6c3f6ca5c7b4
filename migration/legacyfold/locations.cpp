// Observing places: the binary location file, read and written through the observer's codec.
// The values and the four bytes of a place are carried as they are; nothing is repaired or
// sorted the way the main program does when it loads the list.

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "foundation/text/ansi_conversion.h"
#include "migration/legacyfold/file_access.h"
#include "migration/legacyfold/legacyfold.h"
#include "observer/location/location_record.h"

namespace legacyfold {
namespace {

using LocationMap = std::map<std::string, observer::Tsite>;

// A body index above this marks a file of some other format.
constexpr int kLastBodyIndex = 37;

std::optional<observer::DecodedLocationFile> DecodeFile(const std::string& name) {
    const std::optional<std::string> bytes = ReadFileBytes(name);
    if (!bytes) return std::nullopt;
    return observer::DecodeLocationFile(std::as_bytes(std::span(bytes->data(), bytes->size())));
}

// A shipped or language file: nullopt when missing or damaged, since writing would lose its
// places.
std::optional<LocationMap> ReadCompleteFile(const std::string& name) {
    std::optional<observer::DecodedLocationFile> decoded = DecodeFile(name);
    if (!decoded || !decoded->complete) return std::nullopt;
    LocationMap places;
    for (observer::Tsite& site : decoded->records) places[site.name] = std::move(site);
    return places;
}

// The user's file: whatever complete places it holds; none when it is missing or not of this
// format.
LocationMap ReadUserFile(const std::string& name) {
    LocationMap places;
    std::optional<observer::DecodedLocationFile> decoded = DecodeFile(name);
    if (!decoded) return places;
    for (observer::Tsite& site : decoded->records) {
        if (site.homeBody > kLastBodyIndex) return {};
        places[site.name] = std::move(site);
    }
    return places;
}

}  // namespace

bool MergeLocations(const MergeFiles& files, std::ostream& out) {
    out << "READ orig_file " << files.shipped << "\n";
    const std::optional<LocationMap> shipped = ReadCompleteFile(files.shipped);
    if (!shipped) return false;
    out << shipped->size() << " read\n";

    out << "READ old_file " << files.user << "\n";
    LocationMap user = ReadUserFile(files.user);
    out << user.size() << " read\n";

    out << "discard old locations\n";
    std::erase_if(user, [&](const auto& entry) { return shipped->contains(entry.first); });
    out << user.size() << " retained\n";

    out << "load new locations " << files.language << "\n";
    std::optional<LocationMap> merged = ReadCompleteFile(files.language);
    if (!merged) return false;
    out << merged->size() << " loaded\n";

    out << "merge locations\n";
    for (const auto& [name, site] : user) (*merged)[foundation::AnsiToUtf8(name)] = site;

    out << "write locations\n";
    std::vector<observer::Tsite> records;
    records.reserve(merged->size());
    for (const auto& [name, site] : *merged) {
        records.push_back(site);
        records.back().name = name;
    }
    if (!ReplaceFile(files.language, observer::EncodeLocationFile(records))) return false;

    out << "delete old files\n";
    return true;
}

}  // namespace legacyfold
