/*
 * Merges the previous installation's equipment files into the new language file. DecodeOldItems
 * reads the binary old files, and MergeItems takes the shipped file (which must decode fully) and
 * the user's file, drops the user's names that were shipped, and adds the rest to the language
 * file's key-value lines as ValueText strings. The language file is then rebuilt from that map
 * alone and replaced whole.
 */
#include "migration/legacyfold/items.h"

#include <algorithm>
#include <ostream>
#include <span>
#include <vector>

#include "foundation/common/strtoken.h"
#include "foundation/text/ansi_conversion.h"
#include "migration/legacyfold/file_access.h"
#include "platform/files/byte_reader.h"

namespace legacyfold {
namespace {

// A longer name without its NUL is taken for a cut file.
constexpr size_t kNameLimit = 4096;

// Lines that ParseKeyValueLine takes, blank and comment lines aside: those carry no item.
std::map<std::string, std::string> ParseLanguageLines(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> items;
    for (const std::string& line : lines) {
        std::string key, value;
        const size_t first = line.find_first_not_of(" \t");
        // Only lines whose first non-blank character is a double quote reach ParseKeyValueLine;
        // all others are left out of the rewritten file.
        if (first == std::string::npos || line[first] != '"') continue;
        // A key on several lines keeps the value of its last line.
        if (foundation::ParseKeyValueLine(line, key, value)) items[key] = value;
    }
    return items;
}

}  // namespace

std::string ValueText(const TEyepiece& eyepiece) {
    return foundation::FormatString("f %.3f A %.3f", eyepiece.focalLength, eyepiece.apparentField);
}

std::string ValueText(const TTelescope& telescope) {
    return foundation::FormatString("F %.3f D %.3f", telescope.focalLength, telescope.aperture);
}

std::string ValueText(const TSensor& sensor) {
    return foundation::FormatString("S %.3f %.3f", sensor.width, sensor.height);
}

template <typename Record>
OldItems<Record> DecodeOldItems(std::string_view bytes) {
    OldItems<Record> result;
    platform::ByteReader reader(std::span<const char>(bytes.data(), bytes.size()));
    // With fewer than four bytes this read fails, the loop never runs and the result is
    // incomplete.
    reader.Int32();  // the count, which the entries need not match
    while (reader.Ok() && !reader.AtEnd()) {
        const std::string_view rest = bytes.substr(reader.Position());
        // The search window is kNameLimit + 1 bytes, so a name of 4096 bytes still finds its NUL,
        // while 4097 bytes without one fail the file.
        const size_t nul = rest.substr(0, kNameLimit + 1).find('\0');
        if (nul == std::string_view::npos) {
            reader.Fail();
            break;
        }
        // The name may be empty; Skip(1) then steps past the NUL.
        std::string name = reader.Text(nul);
        reader.Skip(1);
        const double a = reader.Float64();
        const double b = reader.Float64();
        // An entry cut inside its two values is not stored, and the failed reader marks the result
        // incomplete.
        if (!reader.Ok()) break;
        result.items[std::move(name)] = Record{a, b};
    }
    // A file ending exactly after an entry, or right after the count, counts as complete.
    result.complete = reader.Ok();
    return result;
}

template <typename Record>
bool MergeItems(const MergeFiles& files, std::ostream& out) {
    out << "READ orig_file " << files.shipped << "\n";
    const std::optional<std::string> shipped_bytes = ReadFileBytes(files.shipped);
    if (!shipped_bytes) return false;
    const OldItems<Record> shipped = DecodeOldItems<Record>(*shipped_bytes);
    // A cut shipped file would let changed items pass for the user's own.
    if (!shipped.complete) return false;
    out << shipped.items.size() << " read\n";

    out << "READ old_file " << files.user << "\n";
    std::map<std::string, Record> user;
    if (const std::optional<std::string> user_bytes = ReadFileBytes(files.user)) {
        // The user file's completeness is ignored: the entries before a cut are still merged.
        user = DecodeOldItems<Record>(*user_bytes).items;
    }
    out << user.size() << " read\n";

    out << "discard old items\n";
    // A shipped name removes the user's item even when the user changed its values.
    std::erase_if(user, [&](const auto& entry) { return shipped.items.contains(entry.first); });
    out << user.size() << " retained\n";

    out << "load new items " << files.language << "\n";
    const std::optional<std::vector<std::string>> language_lines = ReadTextLines(files.language);
    if (!language_lines) return false;
    std::map<std::string, std::string> merged = ParseLanguageLines(*language_lines);
    out << merged.size() << " loaded\n";

    out << "merge items\n";
    // The user's item replaces a language entry with the same UTF-8 key.
    for (const auto& [name, record] : user) merged[foundation::AnsiToUtf8(name)] = ValueText(record);

    out << "write items\n";
    std::string contents;
    // The file is written in the map's key order.
    for (const auto& [name, value] : merged) contents += foundation::MakeKeyValueLine(name, value) + "\n";
    if (!ReplaceFile(files.language, contents)) return false;

    out << "delete old files\n";
    return true;
}

// The templates are defined here, so only these three record types can be linked.
template OldItems<TEyepiece> DecodeOldItems<TEyepiece>(std::string_view);
template OldItems<TTelescope> DecodeOldItems<TTelescope>(std::string_view);
template OldItems<TSensor> DecodeOldItems<TSensor>(std::string_view);
template bool MergeItems<TEyepiece>(const MergeFiles&, std::ostream&);
template bool MergeItems<TTelescope>(const MergeFiles&, std::ostream&);
template bool MergeItems<TSensor>(const MergeFiles&, std::ostream&);

}  // namespace legacyfold
