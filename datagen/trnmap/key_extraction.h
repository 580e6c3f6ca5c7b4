#pragma once
// Finds the translation keys that the program's sources use, and builds the English
// translation from them: each key's English value is its override, else the text after its
// prefix, else the key itself.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/translation.h"

namespace trnmap {

// One string literal of a C++ source, adjacent literals joined and escapes decoded to the
// bytes the program sees at run time.
struct SourceLiteral {
    std::string text;
    int line = 0;      // of its first piece
    std::string call;  // the function it is the first argument of, when written as `name("...")`
};

std::vector<SourceLiteral> ScanCppLiterals(std::string_view source);

// Where a key was seen (the first place).
struct KeyUse {
    std::filesystem::path file;
    int line = 0;
};

struct ExtractedKeys {
    std::map<std::string, KeyUse> keys;  // literal and marked keys of the sources
    std::vector<std::string> problems;   // "file:line: ..." for literals that cannot be keys
    std::vector<std::string> unread;     // "file: reason" for sources that did not read whole
};

// The fixed keys the program looks up ("Langid---", "Message", ...).
bool IsFixedKey(std::string_view text);
// True for the keys whose value is never their own text: "T$..." and the unit sets.
bool NeedsOverride(std::string_view key);

// Scans the production sources below `root`: every C++ file outside tests/, bench/, testing/,
// datagen/, scripts/, cmake/, build folders and hidden folders.
ExtractedKeys ExtractKeys(const std::filesystem::path& root);
// Scans one source text (`file` names it in problems).
void ExtractKeysFromSource(std::string_view source, const std::filesystem::path& file, ExtractedKeys& into);

// Reads an override file of key-value lines; false when it cannot be read.
bool ReadOverrides(const std::filesystem::path& path, foundation::Utf8TranslationPairs& overrides,
                   std::string& error);

struct EnglishTranslation {
    std::string language_name;               // the header's value
    foundation::Utf8TranslationPairs pairs;  // without the header
    std::vector<std::string> errors;
};

// The English translation of `keys` with `overrides`; errors name each key without a value.
EnglishTranslation MakeEnglish(const ExtractedKeys& keys, const foundation::Utf8TranslationPairs& overrides);

// The value a key must have in the English file.
std::string ExpectedEnglishValue(const std::string& key, const foundation::Utf8TranslationPairs& overrides);

}  // namespace trnmap
