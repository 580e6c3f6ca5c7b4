#pragma once
// The location database of the user's language and the current place chosen from it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observer/location/location_record.h"

namespace observer {

// Entry 0 is the user-defined place (never stored, never found by name); entries 1 to n are the
// records of the location file, sorted by CompareLocationNames.
extern std::vector<Tsite> LocationList;
// Copy of the entry last made current.
extern Tsite CurrentLocation;
// Index of that entry in LocationList; 0 once anything else moved the observer.
extern int32_t CurrentLocationIndex;
// Its name: status bar, legend, situation files.
extern std::string CurrentLocationName;

// The place that start-up looks up; the installed database holds it with the start values.
inline constexpr std::string_view kDefaultLocationName = "[Italy] Milano";

// Start values: CurrentLocation default-constructed, index 0, empty name, empty list.
void SetLocationStartValues();

// "i18n\location-<tag>.dat" for the language tag of the loaded translation; nullopt when the
// tag is unfit for a file name, and then no location file is read or written.
std::optional<std::string> LocationFileName();

// The largest location file read, far beyond any real database (a record takes 29 bytes or
// more); a longer one is treated as unreadable.
inline constexpr size_t kLocationFileLimit = size_t{64} << 20;

// Rebuilds LocationList from the location file. Never reports an error: a missing, unreadable
// or damaged file leaves the records read before the damage, or only entry 0; records whose
// values no place can have are left out. Such a file is remembered as damaged.
void LoadLocationList();

// Replaces the location file in the user's program folder (DataFolders.base), never the
// installation's, with entries 1 to n. After a load that found the file damaged, the first save
// keeps the file it would replace as "<name>.bak" and tells the user once that the file was
// damaged; when it cannot be kept nothing is written. On failure the old file stays as it was,
// "Error writing to the file" is shown and the result is false.
bool SaveLocationList();

// Makes the first entry from 1 on whose name matches `name` (ASCII case folded) the current
// place and returns 0; -1, with nothing changed, when there is none. The observer mode, the
// time zone and the air values are not touched.
int32_t FindLocationByName(std::string_view name);

// The start-up step of the place: the shell shows kLoadLocationStatus, then this loads the
// database and makes the default place current when the database holds it (else the start
// values stay).
inline constexpr const char* kLoadLocationStatus = "40436$Load location data";
void LoadLocationData();

// Moves the one wrongly stored record of older databases to its real place. True when it did.
bool RepairKnownLocationError(Tsite& site);

}  // namespace observer
