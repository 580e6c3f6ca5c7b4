#pragma once
// Equipment: eyepieces, telescopes and camera sensors. The old files are binary (an unused
// int32 count, then entries of a NUL-ended name and two float64 values up to the end of the
// file); the new ones are key-value lines whose value holds the two numbers with tags.

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "migration/legacyfold/legacyfold.h"

namespace legacyfold {

struct TEyepiece {
    double focalLength = 0.0;    // mm
    double apparentField = 0.0;  // degrees
};

struct TTelescope {
    double focalLength = 0.0;  // mm
    double aperture = 0.0;     // mm
};

struct TSensor {
    double width = 0.0;   // mm
    double height = 0.0;  // mm
};

// The value texts the equipment readers of the main program take, in the C locale.
std::string ValueText(const TEyepiece& eyepiece);
std::string ValueText(const TTelescope& telescope);
std::string ValueText(const TSensor& sensor);

template <typename Record>
struct OldItems {
    // By name, as read; a later entry of the same name replaces an earlier one.
    std::map<std::string, Record> items;
    // False when the file ends inside its count or an entry; the entries before stay.
    bool complete = true;
};

// Decodes an old equipment file.
template <typename Record>
OldItems<Record> DecodeOldItems(std::string_view bytes);

// One routine for the three kinds; the record type only chooses the value text.
template <typename Record>
bool MergeItems(const MergeFiles& files, std::ostream& out);

}  // namespace legacyfold
