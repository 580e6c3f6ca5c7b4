#pragma once
// legacyfold: carries the entries a user added to the previous installation's descriptions,
// locations, eyepieces, telescopes and sensors into the new installation's language files.
// Every name here is relative to the working directory, with '/' separators; the resolver
// matches each component without regard to case.

#include <iosfwd>
#include <span>
#include <string>

namespace legacyfold {

// The three files of one kind of data.
struct MergeFiles {
    // The user's file of the previous installation.
    std::string user;
    // The same file as the previous installation shipped it.
    std::string shipped;
    // The new installation's language file, which the merge extends.
    std::string language;
};

// The file names of one kind ("desc", "location", "eyepiece", "telescop", "sensor") for the
// language argument "ita" or "eng".
MergeFiles FilesFor(const std::string& kind, const std::string& language);

// Each merge prints its progress to `out` and returns false when a file it needs is missing or
// damaged or the language file cannot be written; the language file then stays as it was.
bool MergeDescriptions(const MergeFiles& files, std::ostream& out);
bool MergeLocations(const MergeFiles& files, std::ostream& out);

// The arguments without the program name. 0 when every merge succeeded, 1 otherwise.
int RunLegacyfold(std::span<const std::string> args, std::ostream& out);

}  // namespace legacyfold
