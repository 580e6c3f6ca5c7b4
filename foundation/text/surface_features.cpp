/*
 * Parses the per-language surface-feature text file into the global SurfaceFeatureTable, one list
 * per body index. LoadSurfaceNames reads header lines through ParseHeader and asks the caller's
 * lookup for that body's radii. It then reads count item lines through ParseItem, which converts
 * degrees to radians and places each feature on the body's ellipsoid with SurfacePosition. Numbers
 * are parsed with from_chars, so the process locale does not change the decimal point.
 * FreeSurfaceNames releases the lists' storage.
 */
#include "foundation/text/surface_features.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

#include "foundation/files/data_files.h"
#include "foundation/text/translation.h"

namespace foundation {

SurfaceFeatureLists SurfaceFeatureTable;

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int32_t kLargestCount = 4095;
// Stripped from the start of any header line, not only the first one in the file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The whole field as a number in the C locale, blanks around it allowed.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view field) {
    field = TrimBlanks(field);
    Number value{};
    const char* end = field.data() + field.size();
    auto [stop, error] = std::from_chars(field.data(), end, value);
    // The whole trimmed field must be consumed: "12x" and "" fail, while " 12 " gives 12.
    if (field.empty() || error != std::errc() || stop != end) return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>) {
        // from_chars accepts "inf" and "nan"; rejecting them keeps the computed positions finite.
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

// The text up to the first CR or LF.
std::string_view UpToLineEnd(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

struct Header {
    std::optional<int32_t> body;
    std::optional<int32_t> count;
};

// nullopt when the line has no count field, which ends the file.
std::optional<Header> ParseHeader(std::string_view line) {
    if (line.size() >= 3 && line.starts_with(kByteOrderMark)) line.remove_prefix(3);
    line = UpToLineEnd(line);
    const size_t comma = line.find(',');
    // A line without a comma, such as a blank line, yields nullopt and so ends the loading loop.
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(comma + 1);
    // Anything after a second comma is ignored. A field that is not a number leaves its optional
    // empty, and the caller then skips the header.
    return Header{ParseNumber<int32_t>(line.substr(0, comma)),
                  ParseNumber<int32_t>(rest.substr(0, rest.find(',')))};
}

std::optional<SurfaceFeature> ParseItem(std::string_view line, int32_t body, const BodyRadii& radii) {
    std::string_view fields[3];
    // Splits off exactly three fields, and a line with fewer than three commas is rejected. The
    // name keeps any further commas, so "7,10.5,-20,Mare, North" names "Mare, North".
    for (std::string_view& field : fields) {
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        field = line.substr(0, comma);
        line.remove_prefix(comma + 1);
    }
    const std::string_view name = UpToLineEnd(line);
    const auto identifier = ParseNumber<int32_t>(fields[0]);
    const auto latitude = ParseNumber<double>(fields[1]);
    const auto longitude = ParseNumber<double>(fields[2]);
    if (name.empty() || !identifier || !latitude || !longitude) return std::nullopt;
    SurfaceFeature feature;
    feature.identifier = *identifier;
    // The file's degrees become radians here, e.g. 90 becomes about 1.5708.
    feature.position = SurfacePosition(radii, *latitude * kRadiansPerDegree, *longitude * kRadiansPerDegree);
    feature.body_index = body;
    feature.name = name;
    return feature;
}

}  // namespace

Vector3f SurfacePosition(const BodyRadii& radii, double latitude, double longitude) {
    const double cos_latitude = std::cos(latitude);
    // Latitude 0 and longitude 0 give (a, 0, 0); at a pole, cos φ vanishes and y is ±c.
    return Vector3f(static_cast<float>(radii.first_equatorial * std::cos(longitude) * cos_latitude),
                    static_cast<float>(radii.polar * std::sin(latitude)),
                    static_cast<float>(-radii.second_equatorial * std::sin(longitude) * cos_latitude));
}

int LoadSurfaceNames(const BodyRadiiLookup& radii) {
    const std::optional<std::string> tag = LanguageTag();
    // Without a tag or a file the function returns before touching any list, leaving the table as
    // it was.
    if (!tag) return 1;
    FileHandle file = OpenDataFile("i18n\\surface-" + *tag + ".dat", "rt");
    if (!file) return 1;
    std::string line;
    LineRead read;
    while ((read = ReadTextLineChecked(file.get(), line)) == LineRead::Line) {
        const std::optional<Header> header = ParseHeader(line);
        if (!header) break;
        // After a rejected header, the loop reads the following item lines as headers in turn;
        // each is skipped or ends the file by the same rules.
        if (!header->body || *header->body < 0 || *header->body >= kSurfaceFeatureBodies || !header->count ||
            *header->count < 1 || *header->count > kLargestCount) {
            continue;
        }
        const int32_t body = *header->body;
        // An empty lookup function and an unknown body both skip the header, like a malformed one.
        const std::optional<BodyRadii> body_radii = radii ? radii(body) : std::nullopt;
        if (!body_radii) continue;
        std::vector<SurfaceFeature>& list = SurfaceFeatureTable[static_cast<size_t>(body)];
        // Clearing the list makes a later header for the same body replace the earlier list.
        list.clear();
        list.reserve(static_cast<size_t>(*header->count));
        for (int32_t i = 0; i < *header->count; ++i) {
            // A file that ends inside a list returns 1, keeping the features already pushed.
            if (!ReadTextLine(file.get(), line)) {
                list.shrink_to_fit();
                return 1;
            }
            // An item line that fails to parse is dropped, but it still uses up one of the
            // header's count.
            if (std::optional<SurfaceFeature> feature = ParseItem(line, body, *body_radii)) {
                list.push_back(std::move(*feature));
            }
        }
    }
    // A read error is no end of the file: the file was not read whole.
    return read == LineRead::Error ? 1 : 0;
}

void FreeSurfaceNames() {
    // Swapping with an empty vector frees each list's capacity, which clear alone would keep.
    for (std::vector<SurfaceFeature>& list : SurfaceFeatureTable) std::vector<SurfaceFeature>().swap(list);
}

}  // namespace foundation
