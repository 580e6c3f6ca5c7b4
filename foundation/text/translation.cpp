/*
 * Holds the program's translation table and the flag that says whether it is ready, reads
 * translation files, and answers lookups. A file is a series of key-value lines read through
 * ForEachPair. The first pair is a header, and a check-code pair is verified against a fold of all
 * other pairs. Loading swaps the table only after the whole file has read and, if asked, verified.
 * Before the swap, any value whose printf conversions differ from those of its key's English text
 * is replaced by that English text. The lookups pass "$DNT$" texts through, end the program when
 * nothing is marked loaded, and put "$TNF$" in front of a missing key.
 */
#include "foundation/text/translation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "foundation/common/strtoken.h"
#include "foundation/files/embedded_files.h"
#include "foundation/text/utf_conversion.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"

namespace foundation {

// Keyed by UTF-8 text, with UTF-16 values.
TranslationPairs TranslationMap;
// Translate and TranslateWide end the program while this is false. Nothing in this file sets it
// true.
bool TranslationLoaded = false;

void SetTranslationStartValues() {
    TranslationMap.clear();
    TranslationLoaded = false;
}

namespace {

constexpr std::string_view kDoNotTranslate = "$DNT$";
constexpr std::u16string_view kDoNotTranslateWide = u"$DNT$";
constexpr std::u16string_view kNotFound = u"$TNF$";

// Lookups before a file has loaded are a programming fault; the program ends quietly, before
// any exit handler can write.
[[noreturn]] void EndBeforeTranslationLoaded() {
    // Flushes every C stream, then _Exit skips exit handlers and static destructors.
    std::fflush(nullptr);
    std::_Exit(1);
}

// Calls `line_handler` with the key and value of every key-value line, the byte-order mark of
// the first line dropped when `drop_bom`. Stops when the handler returns false. False when the
// file does not open or a read fails before that.
template <typename Handler>
bool ForEachPair(const std::string& path, bool drop_bom, Handler&& line_handler) {
    FileHandle file = OpenEmbeddedFile(path, "rt");
    if (!file) return false;
    std::string line, key, value;
    bool first = true;
    LineRead read;
    // The loop ends on anything other than a line, and the final check tells a clean end of file
    // from a read error.
    while ((read = ReadTextLineChecked(file.get(), line)) == LineRead::Line) {
        // Only the first line can carry the UTF-8 byte-order mark.
        if (first && drop_bom && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        first = false;
        // Lines that do not parse, and pairs with an empty key, are skipped without stopping the
        // read.
        if (!ParseKeyValueLine(line, key, value) || key.empty()) continue;
        // Stopping at the handler's request counts as success, even though the rest of the file is
        // never read.
        if (!line_handler(key, value)) return true;
    }
    // A read error partway through gives false, even after some pairs have reached the handler.
    return read == LineRead::End;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the run of digits at `pos`.
size_t DigitRun(std::string_view text, size_t pos) {
    // For example, DigitRun("R1100", 1) is 4, and DigitRun("R$", 1) is 0.
    size_t n = 0;
    while (pos + n < text.size() && IsDigit(text[pos + n])) ++n;
    return n;
}

// A width or precision above this makes every text formatted with it huge (a 40-byte
// "%999999999s" asks for a gigabyte); no text of the program needs one.
constexpr size_t kMaxFieldSize = 4096;

bool FieldSizeWithinLimit(std::string_view digits) {
    size_t value = 0;
    for (char c : digits) {
        // The limit is checked after each digit, so a long run cannot overflow: "4096" passes,
        // "4097" fails, and "99999…" fails at its fourth digit.
        value = value * 10 + static_cast<size_t>(c - '0');
        if (value > kMaxFieldSize) return false;
    }
    return true;
}

}  // namespace

// The part before the first '$' must be "T" or "SFN"; R or H followed by digits; digits alone;
// digits plus one capital letter; or letters followed by "Units" and digits. For example,
// "R1100$OK" and "12A$x" pass, while "$x" and "R$x" fail.
bool HasKeyPrefix(std::string_view key) {
    size_t dollar = key.find('$');
    if (dollar == std::string_view::npos || dollar == 0) return false;
    std::string_view prefix = key.substr(0, dollar);
    if (prefix == "T" || prefix == "SFN") return true;
    // prefix[0] exists because a '$' at position 0 was rejected above.
    size_t digits_at = (prefix[0] == 'R' || prefix[0] == 'H') ? 1 : 0;
    size_t digits = DigitRun(prefix, digits_at);
    if (digits > 0 && digits_at + digits == prefix.size()) return true;
    if (digits_at == 0 && digits > 0 && digits + 1 == prefix.size() && prefix.back() >= 'A' &&
        prefix.back() <= 'Z')
        return true;
    // The unit keys: "TimeUnits1$", "LengthUnits5$".
    size_t units = prefix.find("Units");
    if (units != std::string_view::npos && units > 0) {
        // "Units" must follow at least one letter, and only digits may come after it.
        size_t unit_digits = DigitRun(prefix, units + 5);
        return unit_digits > 0 && units + 5 + unit_digits == prefix.size() &&
               std::all_of(prefix.begin(), prefix.begin() + units,
                           [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    }
    return false;
}

std::string_view EnglishTextOfKey(std::string_view key) {
    // "R1100$OK" gives "OK". A text without an accepted prefix is returned whole.
    return HasKeyPrefix(key) ? key.substr(key.find('$') + 1) : key;
}

// Lists each conversion as its length modifiers plus its letter, with a "*" for each star
// argument. Flags and sizes are dropped, so "%5d" and "%d" match. For example, "%-5.2f %*ld" gives
// {"f", "*", "ld"}. Returns nullopt for a positional argument, a field size above the limit, a
// format that ends mid-conversion, or an unknown letter.
std::optional<std::vector<std::string>> PrintfConversions(std::string_view format) {
    std::vector<std::string> result;
    size_t i = 0;
    while ((i = format.find('%', i)) != std::string_view::npos) {
        ++i;
        // "%%" is a literal percent sign and uses no argument.
        if (i < format.size() && format[i] == '%') {
            ++i;
            continue;
        }
        // A positional argument: digits followed by "$".
        size_t digits = DigitRun(format, i);
        // A run like "1$" right after '%' marks a positional argument, as in "%1$s".
        if (digits > 0 && i + digits < format.size() && format[i + digits] == '$') return std::nullopt;
        while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string_view::npos) ++i;
        // Width, then precision: digits, or "*" (an argument of its own, never positional).
        for (int part = 0; part < 2; ++part) {
            if (part == 1) {
                if (i >= format.size() || format[i] != '.') break;
                ++i;
            }
            if (i < format.size() && format[i] == '*') {
                result.emplace_back("*");
                ++i;
                size_t star_digits = DigitRun(format, i);
                // A star written as "*2$" takes a positional argument, so it is refused too.
                if (star_digits > 0 && i + star_digits < format.size() && format[i + star_digits] == '$')
                    return std::nullopt;
            } else {
                const size_t digits_here = DigitRun(format, i);
                if (!FieldSizeWithinLimit(format.substr(i, digits_here))) return std::nullopt;
                i += digits_here;
            }
        }
        std::string conversion;
        while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) != std::string_view::npos)
            conversion += format[i++];
        // A format ending after '%', its flags, sizes or modifiers, is refused.
        if (i >= format.size()) return std::nullopt;
        char letter = format[i++];
        if (std::string_view("diouxXeEfFgGaAcspCS").find(letter) == std::string_view::npos)
            return std::nullopt;
        conversion += letter;
        result.push_back(std::move(conversion));
    }
    return result;
}

bool FormatConversionsMatch(std::string_view key, std::string_view value) {
    std::optional<std::vector<std::string>> got = PrintfConversions(value);
    std::optional<std::vector<std::string>> english = PrintfConversions(EnglishTextOfKey(key));
    // Both texts must parse, and their conversions must agree in number and order.
    return got && english && *got == *english;
}

std::vector<std::string> ReplaceRefusedFormats(TranslationPairs& pairs) {
    std::vector<std::string> refused;
    for (auto& [key, value] : pairs) {
        // The check-code pair is exempt, since its value is a code, not a format.
        if (key == kTranslationCheckKey || FormatConversionsMatch(key, WideToUtf8(value))) continue;
        refused.push_back(key);
        // For a key with no accepted prefix, the English text is the whole key.
        value = Utf8ToWide(std::string(EnglishTextOfKey(key)));
    }
    return refused;
}

// XORs every byte of each key, and then of its value, into a 24-byte buffer. Value bytes continue
// at position key.size(), so key "a" with value "b" touches buffer[0] and buffer[1]. XOR does not
// depend on order, so map order does not matter. `stored` receives the file's check value, or
// stays empty when there is none.
std::string ComputeTranslationCheck(const TranslationPairs& pairs, std::string& stored) {
    stored.clear();
    std::array<unsigned char, 24> buffer{};
    for (const auto& [key, wide_value] : pairs) {
        // Values are folded as UTF-8 converted back from the stored UTF-16, the same form on the
        // writing and reading sides.
        std::string value = WideToUtf8(wide_value);
        if (key == kTranslationCheckKey) {
            // The stored code takes no part in the fold; every other pair does.
            stored = value;
            continue;
        }
        for (size_t i = 0; i < key.size(); ++i) buffer[i % 24] ^= static_cast<unsigned char>(key[i]);
        for (size_t j = 0; j < value.size(); ++j)
            buffer[(key.size() + j) % 24] ^= static_cast<unsigned char>(value[j]);
    }
    std::string code;
    for (size_t group = 0; group < 8; ++group) {
        // Reads three bytes, low first, as one 24-bit number, which becomes four characters of six
        // bits each. The result is always 32 characters.
        uint32_t number = buffer[3 * group] + 256u * buffer[3 * group + 1] + 65536u * buffer[3 * group + 2];
        for (int k = 0; k < 4; ++k) {
            code += kTranslationCheckAlphabet[number & 63];
            number >>= 6;
        }
    }
    return code;
}

std::optional<TranslationPairs> ReadTranslationFile(const std::string& path, bool verify) {
    TranslationPairs pairs;
    bool header_seen = false;
    // The first pair is the header and is left out of the table. A later duplicate key replaces an
    // earlier one.
    bool opened = ForEachPair(path, true, [&](const std::string& key, const std::string& value) {
        if (!header_seen) {
            header_seen = true;
            return true;
        }
        pairs[key] = Utf8ToWide(value);
        return true;
    });
    // An open or read failure discards whatever was collected, so callers never get a partial
    // table.
    if (!opened) return std::nullopt;
    if (verify) {
        std::string stored;
        std::string code = ComputeTranslationCheck(pairs, stored);
        // A file without the check pair leaves `stored` empty. That never equals the 32-character
        // code, so verification fails.
        if (stored != code) return std::nullopt;
    }
    return pairs;
}

bool LoadTranslationFile(const std::string& path, bool verify) {
    std::optional<TranslationPairs> pairs = ReadTranslationFile(path, verify);
    if (!pairs) return false;
    // The list of refused keys is not used here; only the replaced values matter.
    ReplaceRefusedFormats(*pairs);
    // The table is replaced whole and only on success. A failed read leaves the previous table in
    // place.
    TranslationMap = std::move(*pairs);
    return true;
}

std::u16string Translate(std::string_view key) {
    // "$DNT$" is tested before the loaded flag, so such texts work before any file has loaded.
    if (key.starts_with(kDoNotTranslate)) return Utf8ToWide(std::string(key.substr(kDoNotTranslate.size())));
    if (!TranslationLoaded) EndBeforeTranslationLoaded();
    auto found = TranslationMap.find(key);
    if (found != TranslationMap.end()) return found->second;
    // A missing "R1100$OK" comes back as "$TNF$R1100$OK".
    return std::u16string(kNotFound) + Utf8ToWide(std::string(key));
}

std::u16string TranslateWide(std::u16string_view key) {
    if (key.starts_with(kDoNotTranslateWide)) return std::u16string(key.substr(kDoNotTranslateWide.size()));
    if (!TranslationLoaded) EndBeforeTranslationLoaded();
    // The table is keyed by UTF-8, so the wide key is converted before the lookup.
    auto found = TranslationMap.find(WideToUtf8(std::u16string(key)));
    if (found != TranslationMap.end()) return found->second;
    return std::u16string(kNotFound) + std::u16string(key);
}

std::string TranslateUtf8(std::string_view key) { return WideToUtf8(Translate(key)); }

std::string TranslateWideUtf8(std::u16string_view key) { return WideToUtf8(TranslateWide(key)); }

std::string ReadLanguageName(const std::string& path) {
    std::string name;
    // The handler stops after the first pair. The name is found only if the header pair comes
    // first, and the result is empty otherwise or when the file does not open.
    ForEachPair(path, true, [&](const std::string& key, const std::string& value) {
        if (key == kLanguageNameKey) name = value;
        return false;
    });
    return name;
}

std::string ReadTranslationEntry(const std::string& path, std::string_view wanted) {
    std::string found;
    // The first matching key wins. An empty result cannot tell a missing key from an empty value
    // or an unopened file.
    ForEachPair(path, false, [&](const std::string& key, const std::string& value) {
        if (key != wanted) return true;
        found = value;
        return false;
    });
    return found;
}

std::vector<std::string> ListTranslationFiles() {
    namespace fs = std::filesystem;
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // Lower-cased name to the name as found; the program folder is listed first and wins.
    std::map<std::string, std::string> found;
    // The current folder comes first. emplace keeps the first entry for each lower-cased name, so
    // for names that differ only in case, the current folder's file is kept.
    std::vector<fs::path> bases{fs::current_path()};
    if (fs::path installation = platform::InstallationFolder(); !installation.empty())
        bases.push_back(installation);
    for (const fs::path& base : bases) {
        std::error_code error;
        fs::path folder = base / platform::ResolvePath("i18n", base);
        if (!fs::is_directory(folder, error)) continue;
        // The error_code overloads keep a missing or unreadable folder from throwing; such a
        // folder adds nothing.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            std::string name = entry.path().filename().string();
            std::string folded = lower(name);
            // The name's prefix and suffix are compared case-insensitively, and only regular files
            // count.
            if (!folded.starts_with("norvane-") || !folded.ends_with(".trnmap") ||
                !entry.is_regular_file(error))
                continue;
            found.emplace(folded, name);
        }
    }
    std::vector<std::string> names;
    for (const auto& [folded, name] : found) names.push_back(name);
    // Names are sorted as found, case included, and returned with a backslash-separated "i18n"
    // folder in front.
    std::sort(names.begin(), names.end());
    std::vector<std::string> result;
    for (const std::string& name : names) result.push_back("i18n\\" + name);
    return result;
}

bool IsValidLanguageTag(std::string_view tag) {
    // Accepts 1 to 32 characters, each a letter, a digit or '-'.
    return !tag.empty() && tag.size() <= 32 && std::all_of(tag.begin(), tag.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    });
}

std::optional<std::string> LanguageTag() {
    // A missing key comes back with the "$TNF$" marker, whose '$' fails validation, so this gives
    // nullopt.
    std::string tag = TranslateUtf8("Langid---");
    if (!IsValidLanguageTag(tag)) return std::nullopt;
    return tag;
}

std::string SignedTranslationText(std::string_view header_key, std::string_view header_value,
                                  const Utf8TranslationPairs& pairs) {
    // `as_read` mirrors what ReadTranslationFile would collect: the header, the check key and
    // empty keys are left out, and values are stored in UTF-16. That way, the code written here
    // equals the one recomputed when verifying.
    TranslationPairs as_read;
    std::string text = MakeKeyValueLine(header_key, header_value) + "\n";
    for (const auto& [key, value] : pairs) {
        if (key == kTranslationCheckKey || key.empty()) continue;
        text += MakeKeyValueLine(key, value) + "\n";
        as_read[key] = Utf8ToWide(value);
    }
    std::string unused;
    // The check pair is written last, after every pair it covers.
    text += MakeKeyValueLine(kTranslationCheckKey, ComputeTranslationCheck(as_read, unused)) + "\n";
    return text;
}

bool WriteTranslationFile(const std::string& path, std::string_view language_name,
                          const Utf8TranslationPairs& pairs) {
    return platform::WriteFileAtomically(platform::ResolvePathForWrite(path),
                                         SignedTranslationText(kLanguageNameKey, language_name, pairs));
}

}  // namespace foundation
