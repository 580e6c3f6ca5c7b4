/*
 * Finds the translation keys used by C++ sources and builds the English translation from them.
 * Scanner is a small lexer that walks one source text, skipping comments, numbers and character
 * literals. It yields each string literal with its line and the name of the function whose opening
 * parenthesis came right before it. ExtractKeysFromSource sorts those literals into keys and
 * suspicious lookups, and ExtractKeys runs it over every C++ file of a tree in sorted path order.
 * MakeEnglish turns the collected keys, plus the overrides read by ReadOverrides, into English
 * pairs and a language name.
 */
#include "datagen/trnmap/key_extraction.h"

#include <cctype>

#include "foundation/common/c_escapes.h"
#include "foundation/common/strtoken.h"
#include "foundation/files/utf8_files.h"
#include "platform/files/whole_file.h"

namespace trnmap {
namespace {

namespace fs = std::filesystem;

// Far above any source or override file.
constexpr size_t kLargestFile = size_t{16} << 20;

// The fixed keys looked up by the program; "Language---" and "%%CHECK%%" are only the file's
// header and integrity line.
constexpr std::string_view kFixedKeys[] = {"Langid---", "Langmess---", "LangRestart", "Message"};
// A literal passed directly to one of these calls must be a key or start with "$DNT$"; otherwise
// ExtractKeysFromSource reports it.
constexpr std::string_view kLookups[] = {"Translate", "TranslateWide", "TranslateUtf8", "TranslateWideUtf8"};

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The escapes of wide literals.
constexpr foundation::EscapeRules kWideSourceEscapes{foundation::kSourceEscapes.simple, true, true,
                                                     foundation::UnknownEscape::Character};

// Scanner holds a view of the source, so the text must outlive it. pos_ only moves forward, and
// line_ counts every newline passed, including those inside comments and raw strings.
class Scanner {
  public:
    explicit Scanner(std::string_view source) : s_(source) {}

    // pending_call ties a literal to a call only when the literal is the first token after the
    // parenthesis. In Translate(x, "a") the identifier x clears it, so "a" gets an empty call.
    // Preprocessor lines get no special handling, so an #include path is also returned as a
    // literal with no call.
    std::vector<SourceLiteral> Run() {
        std::vector<SourceLiteral> literals;
        std::string last_identifier;
        std::string pending_call;  // set right after `name(`
        while (SkipSpaceAndComments()) {
            char c = s_[pos_];
            // StartsLiteral guarantees a character after the prefix, so this index is in range.
            if (std::string prefix; StartsLiteral(prefix) && s_[pos_ + prefix.size()] == '"') {
                SourceLiteral literal;
                literal.line = line_;
                literal.call = pending_call;
                // Adjacent literals form one.
                do {
                    ReadStringLiteral(prefix, literal.text);
                    if (!SkipSpaceAndComments()) break;
                    prefix.clear();
                } while (StartsLiteral(prefix) && s_[pos_ + prefix.size()] == '"');
                literals.push_back(std::move(literal));
                pending_call.clear();
                last_identifier.clear();
            } else if (std::string char_prefix;
                       StartsLiteral(char_prefix) && s_[pos_ + char_prefix.size()] == '\'') {
                // Character literals are read and thrown away so that a quote inside one, as in
                // '"', does not open a string.
                pos_ += char_prefix.size();
                std::string ignored;
                ReadQuoted('\'', false, ignored);
                pending_call.clear();
                last_identifier.clear();
            } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                       (c == '.' && pos_ + 1 < s_.size() &&
                        std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])))) {
                // A number is skipped as a whole so the digit separator in 1'000 is not taken for
                // a character literal.
                SkipNumber();
                pending_call.clear();
                last_identifier.clear();
            } else if (IsIdentifierChar(c)) {
                size_t start = pos_;
                while (pos_ < s_.size() && IsIdentifierChar(s_[pos_])) ++pos_;
                last_identifier = std::string(s_.substr(start, pos_ - start));
                pending_call.clear();
            } else {
                ++pos_;
                // Skipping "::" without touching last_identifier lets the final name win. In
                // foundation::Translate( the identifier Translate replaces foundation before the
                // parenthesis sets pending_call.
                if (c == ':' && pos_ < s_.size() && s_[pos_] == ':') {
                    ++pos_;  // a qualified name goes on
                    continue;
                }
                // Any other punctuation ends a pending call.
                pending_call = (c == '(') ? last_identifier : std::string();
                last_identifier.clear();
            }
        }
        return literals;
    }

  private:
    // True at the start of a string or character literal; `prefix` receives its encoding or raw
    // prefix ("", "u8", "u", "U", "L", each optionally followed by "R").
    bool StartsLiteral(std::string& prefix) const {
        // Longer candidates come first so "u8R" wins over "u8" and "R", and the empty candidate,
        // tried last, matches a plain quote. A prefix glued to a preceding identifier character is
        // not taken.
        for (std::string_view candidate : {"u8R", "uR", "UR", "LR", "u8", "R", "u", "U", "L", ""}) {
            if (s_.substr(pos_, candidate.size()) != candidate) continue;
            if (pos_ > 0 && !candidate.empty() && IsIdentifierChar(s_[pos_ - 1])) continue;
            size_t after = pos_ + candidate.size();
            // Raw prefixes only go with a double quote, as there are no raw character literals.
            if (after < s_.size() && (s_[after] == '"' || (s_[after] == '\'' && !candidate.ends_with("R")))) {
                prefix = candidate;
                return true;
            }
        }
        return false;
    }

    void ReadStringLiteral(const std::string& prefix, std::string& text) {
        pos_ += prefix.size();
        // Only L, u and U and their raw forms count as wide. The flag matters only for quoted
        // literals, since raw strings are copied without decoding.
        bool wide = !prefix.empty() && prefix[0] != 'R' && !prefix.starts_with("u8");
        if (prefix.ends_with("R")) {
            ReadRawString(text);
        } else {
            ReadQuoted('"', wide, text);
        }
    }

    // For R"xy(a)b)xy" the delimiter is xy, the terminator is )xy" and the text is a)b. With no
    // '(' the rest of the source is skipped; with no terminator the body runs to the end.
    void ReadRawString(std::string& text) {
        ++pos_;  // the opening quote
        size_t open = s_.find('(', pos_);
        if (open == std::string_view::npos) {
            pos_ = s_.size();
            return;
        }
        std::string end = ")" + std::string(s_.substr(pos_, open - pos_)) + "\"";
        size_t close = s_.find(end, open + 1);
        if (close == std::string_view::npos) close = s_.size();
        std::string_view body = s_.substr(open + 1, close - open - 1);
        for (char c : body)
            if (c == '\n') ++line_;
        text += body;
        pos_ = std::min(s_.size(), close + end.size());
    }

    // Reads a quoted literal from its opening quote, decoding escapes. In a wide literal a
    // numeric escape names a code unit, written here as UTF-8 (as the program converts it).
    void ReadQuoted(char quote, bool wide, std::string& text) {
        ++pos_;
        while (pos_ < s_.size() && s_[pos_] != quote) {
            char c = s_[pos_++];
            if (c == '\n') {  // an unterminated literal ends at the line
                ++line_;
                return;
            }
            // A backslash as the very last character of the source is kept as it stands.
            if (c != '\\' || pos_ >= s_.size()) {
                text += c;
                continue;
            }
            if (s_[pos_] == '\n') {  // a line continuation
                ++line_;
                ++pos_;
                continue;
            }
            // DecodeEscape appends the decoded text and returns the position after the escape;
            // wide literals use their own escape rules.
            pos_ = foundation::DecodeEscape(s_, pos_, wide ? kWideSourceEscapes : foundation::kSourceEscapes,
                                            text);
        }
        // Consumes the closing quote when there is one.
        if (pos_ < s_.size()) ++pos_;
    }

    // Takes identifier characters, dots and digit separators, and a sign only right after e, E, p
    // or P. This makes 1.5e-3 and 0x1p+4 each one number.
    void SkipNumber() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (IsIdentifierChar(c) || c == '.' || c == '\'') {
                ++pos_;
            } else if ((c == '+' || c == '-') &&
                       std::string_view("eEpP").find(s_[pos_ - 1]) != std::string_view::npos) {
                ++pos_;
            } else {
                break;
            }
        }
    }

    // Moves over white space, comments and preprocessor line ends; false at the end.
    bool SkipSpaceAndComments() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (s_.substr(pos_, 2) == "//") {
                while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            } else if (s_.substr(pos_, 2) == "/*") {
                size_t end = s_.find("*/", pos_ + 2);
                // An unterminated block comment runs to the end of the source.
                end = (end == std::string_view::npos) ? s_.size() : end + 2;
                for (size_t i = pos_; i < end; ++i)
                    if (s_[i] == '\n') ++line_;
                pos_ = end;
            } else {
                return true;
            }
        }
        return false;
    }

    std::string_view s_;
    size_t pos_ = 0;
    int line_ = 1;
};

// Folders are pruned by name only. The root itself is never tested, since the iterator does not
// yield it. Names starting with "." are pruned too.
bool IsSkippedFolder(const fs::path& folder) {
    std::string name = folder.filename().string();
    return name == "tests" || name == "bench" || name == "testing" || name == "datagen" ||
           name == "scripts" || name == "cmake" || name.starts_with("build") || name.starts_with(".");
}

// The comparison is case-sensitive, so a ".CPP" file is not scanned.
bool IsCppFile(const fs::path& file) {
    std::string extension = file.extension().string();
    return extension == ".cpp" || extension == ".cc" || extension == ".h" || extension == ".hpp" ||
           extension == ".inc";
}

}  // namespace

std::vector<SourceLiteral> ScanCppLiterals(std::string_view source) { return Scanner(source).Run(); }

bool IsFixedKey(std::string_view text) {
    for (std::string_view fixed : kFixedKeys)
        if (text == fixed) return true;
    return false;
}

// Keys starting with "T$" always need an override. Any other key needs one only if it contains a
// '$', has "Units" somewhere before its first '$' and carries a key prefix.
bool NeedsOverride(std::string_view key) {
    if (key.starts_with("T$")) return true;
    size_t dollar = key.find('$');
    return dollar != std::string_view::npos &&
           key.substr(0, dollar).find("Units") != std::string_view::npos && foundation::HasKeyPrefix(key);
}

void ExtractKeysFromSource(std::string_view source, const fs::path& file, ExtractedKeys& into) {
    for (SourceLiteral& literal : ScanCppLiterals(source)) {
        // Under TrKey, any non-empty literal not starting with "$DNT$" counts as a key, even
        // without a key prefix. TrKey is not a lookup, so an excluded TrKey literal is neither a
        // key nor a problem.
        bool is_key =
            foundation::HasKeyPrefix(literal.text) || IsFixedKey(literal.text) ||
            (literal.call == "TrKey" && !literal.text.empty() && !literal.text.starts_with("$DNT$"));
        bool is_lookup = false;
        for (std::string_view lookup : kLookups) is_lookup = is_lookup || literal.call == lookup;
        if (is_key) {
            // emplace leaves an existing entry alone, so each key keeps its first use. Because
            // files are sorted, that is the earliest use in path order, then in source order.
            into.keys.emplace(literal.text, KeyUse{file, literal.line});
        } else if (is_lookup && !literal.text.starts_with("$DNT$")) {
            std::ostringstream problem;
            problem << file.string() << ":" << literal.line << ": " << literal.call << " of \""
                    << foundation::EscapeKeyValueText(literal.text)
                    << "\", which is neither a key nor marked with TrKey nor \"$DNT$\"";
            into.problems.push_back(problem.str());
        }
    }
}

ExtractedKeys ExtractKeys(const fs::path& root) {
    ExtractedKeys result;
    std::vector<fs::path> files;
    std::error_code error;
    // The walk ends at the first error reported by the iterator or by a type query.
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error)) {
            if (IsSkippedFolder(it->path())) it.disable_recursion_pending();
        } else if (it->is_regular_file(error) && IsCppFile(it->path())) {
            files.push_back(it->path());
        }
    }
    // Sorting makes the output and the recorded first uses independent of the order in which the
    // directory is listed.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const platform::WholeFile text = platform::ReadWholeFile(file, kLargestFile);
        if (!text.Ok()) {
            // A source that does not read would drop its keys without a word.
            result.unread.push_back(file.lexically_relative(root).string() + ": " +
                                    platform::DescribeFileReadError(text.error));
            continue;
        }
        // Keys and problems are recorded with paths relative to root.
        ExtractKeysFromSource(text.Text(), fs::relative(file, root, error), result);
    }
    return result;
}

// Every line must parse as a key-value line, or the whole read fails with the 1-based line number.
// Lines that parse to an empty key are skipped, and a repeated key keeps its last value.
bool ReadOverrides(const fs::path& path, foundation::Utf8TranslationPairs& overrides, std::string& error) {
    const platform::WholeFile in = platform::ReadWholeFile(path, kLargestFile);
    if (!in.Ok()) {
        error = "cannot read " + path.string();
        return false;
    }
    std::string key, value;
    int number = 0;
    for (const std::string& line : foundation::SplitTextLines(in.Text())) {
        ++number;
        if (!foundation::ParseKeyValueLine(line, key, value)) {
            error = path.string() + ":" + std::to_string(number) + ": not a key-value line";
            return false;
        }
        if (!key.empty()) overrides[key] = value;
    }
    return true;
}

// An override wins; otherwise the English text is derived from the key by EnglishTextOfKey.
std::string ExpectedEnglishValue(const std::string& key, const foundation::Utf8TranslationPairs& overrides) {
    if (auto found = overrides.find(key); found != overrides.end()) return found->second;
    return std::string(foundation::EnglishTextOfKey(key));
}

// Errors are collected instead of stopping, so one run reports every key missing its override.
EnglishTranslation MakeEnglish(const ExtractedKeys& keys, const foundation::Utf8TranslationPairs& overrides) {
    EnglishTranslation english;
    for (const auto& [key, use] : keys.keys) {
        if (NeedsOverride(key) && !overrides.contains(key)) {
            english.errors.push_back(use.file.string() + ":" + std::to_string(use.line) + ": the key \"" +
                                     foundation::EscapeKeyValueText(key) +
                                     "\" has no English value: add it to the overrides");
            continue;
        }
        english.pairs[key] = ExpectedEnglishValue(key, overrides);
    }
    // Every override is copied in. Overrides therefore add keys that no source uses and replace
    // any derived value.
    for (const auto& [key, value] : overrides) english.pairs[key] = value;
    // The language name is taken from the pairs and removed from them, because
    // SignedTranslationText writes it separately as the header.
    auto header = english.pairs.find(foundation::kLanguageNameKey);
    if (header == english.pairs.end()) {
        english.errors.push_back("the overrides lack \"Language---\", the header of the file");
    } else {
        english.language_name = header->second;
        english.pairs.erase(header);
    }
    // A check key coming from the overrides is dropped so it is not among the pairs that get
    // signed.
    english.pairs.erase(std::string(foundation::kTranslationCheckKey));
    return english;
}

}  // namespace trnmap
