#pragma once
// Translation of every user-visible text. A text is written in the code as a key that carries
// its English text ("40402$Error loading %s %d") and looked up in the map loaded from one
// translation file of the user's language ("i18n\norvane-<locale>.trnmap"). A key prefixed
// "$DNT$" is never translated; a key the file lacks shows as "$TNF$" followed by the key.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Key (UTF-8, bytewise order) to text.
using TranslationPairs = std::map<std::string, std::u16string, std::less<>>;

// The texts of the loaded translation file. Only LoadTranslationFile fills it.
extern TranslationPairs TranslationMap;
// Set by the language choice once a file has loaded; the lookups end the program while false.
extern bool TranslationLoaded;

// Start values: no translation loaded and an empty map.
void SetTranslationStartValues();

// Marks a literal without a key prefix (menu texts, the fixed keys) as a translation key, so
// that the English file's generator finds it. Returns its argument.
constexpr const char* TrKey(const char* key) { return key; }

// Reads the file at `path` (a program path, found in the installation's data folder when the
// program folder has none) and, when it verifies, makes it the content of TranslationMap.
// False, with TranslationMap unchanged, when the file is missing or unreadable, or (with
// `verify`) its "%%CHECK%%" code is missing or wrong. Values whose printf conversions differ
// from those of the key's English text are replaced by that English text.
bool LoadTranslationFile(const std::string& path, bool verify);

// The pairs of a translation file without touching TranslationMap: the header (the first pair)
// is dropped, a later duplicate wins, values pass through Utf8ToWide. nullopt when the file
// does not open or, with `verify`, the integrity code does not match. Formats are not checked.
std::optional<TranslationPairs> ReadTranslationFile(const std::string& path, bool verify);

// The 32-character integrity code of `pairs` (every pair but "%%CHECK%%", in any order);
// `stored` receives the value held under "%%CHECK%%" ("" when there is none).
std::string ComputeTranslationCheck(const TranslationPairs& pairs, std::string& stored);

// The 64 characters of the integrity code, shared by the reader and the tools that sign files.
inline constexpr std::string_view kTranslationCheckAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr std::string_view kTranslationCheckKey = "%%CHECK%%";
inline constexpr std::string_view kLanguageNameKey = "Language---";

std::u16string Translate(std::string_view key);
std::u16string TranslateWide(std::u16string_view key);
std::string TranslateUtf8(std::string_view key);
std::string TranslateWideUtf8(std::u16string_view key);

// The header value of the file when its key is "Language---", else "" (also for a missing file).
std::string ReadLanguageName(const std::string& path);
// The value of the first line whose key is `key`, else "". The file is not loaded.
std::string ReadTranslationEntry(const std::string& path, std::string_view key);
// "i18n\norvane-*.trnmap" of the program folder and the installation's data folder, each file
// name once (the program folder's copy wins), as "i18n\" + file name, in file-name order.
std::vector<std::string> ListTranslationFiles();

// The language tag for the names of translated data files: TranslateUtf8("Langid---") when it
// is 1 to 32 characters of [A-Za-z0-9-]; nullopt otherwise, and then no translated data file
// is to be read or written. Like every lookup, only once a translation has loaded.
std::optional<std::string> LanguageTag();
bool IsValidLanguageTag(std::string_view tag);

// --- printf conversions of translated formats ---

// The conversions of a printf format in order: each "*" on its own, then the length modifier
// and the conversion letter ("%-5.2lf %*d" gives {"lf", "*", "d"}). "%%" is none. nullopt when
// the format holds "%n", a positional "%N$", an incomplete or unknown conversion, or a written
// field width or precision above 4096.
std::optional<std::vector<std::string>> PrintfConversions(std::string_view format);
// True when `key` begins with one of the key prefixes: digits with an optional capital letter,
// "R" or "H" and digits, "T", "SFN", or a name ending in "Units" and digits; each followed by "$".
bool HasKeyPrefix(std::string_view key);
// The English text a key carries: the text after the first "$" of a prefixed key, else the key.
std::string_view EnglishTextOfKey(std::string_view key);
// True when `value` may stand for `key`: its conversions equal those of the key's English text.
bool FormatConversionsMatch(std::string_view key, std::string_view value);
// Replaces every value of `pairs` that FormatConversionsMatch refuses by the key's English text;
// returns the refused keys.
std::vector<std::string> ReplaceRefusedFormats(TranslationPairs& pairs);

// --- writing translation files (the tools) ---

// Key to UTF-8 value, as a tool assembles a translation.
using Utf8TranslationPairs = std::map<std::string, std::string, std::less<>>;

// The signed file text: the header line, every pair but "%%CHECK%%" in key order, then the
// "%%CHECK%%" line computed over exactly the map the reader will build. LF line ends, no
// byte-order mark.
std::string SignedTranslationText(std::string_view header_key, std::string_view header_value,
                                  const Utf8TranslationPairs& pairs);
// Writes SignedTranslationText to `path` (a program path) atomically; false on failure.
bool WriteTranslationFile(const std::string& path, std::string_view language_name,
                          const Utf8TranslationPairs& pairs);

}  // namespace foundation
