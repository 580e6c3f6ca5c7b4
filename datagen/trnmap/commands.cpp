/*
 * Implements the trnmap command line: RunCommand splits the arguments into positional and named
 * options, then picks one of four commands by the first argument. extract and make-en both scan a
 * source tree through ExtractKeys. make-en then merges the keys with the English overrides and
 * writes a signed translation file atomically. sign rewrites a translation file with a freshly
 * computed integrity line, and verify reports integrity, format and missing-key problems against
 * an English file. Each command returns 0 on success, 1 after a reported failure and 2 after
 * printing the usage text.
 */
#include "datagen/trnmap/commands.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "datagen/trnmap/key_extraction.h"
#include "foundation/common/strtoken.h"
#include "foundation/files/utf8_files.h"
#include "foundation/text/utf_conversion.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"
#include "platform/files/whole_file.h"

namespace trnmap {
namespace {

namespace fs = std::filesystem;

// Far above any translation file.
constexpr size_t kLargestTranslationFile = size_t{64} << 20;

constexpr const char* kUsage =
    "usage: trnmap extract [--source DIR]\n"
    "       trnmap make-en [--source DIR] --output FILE\n"
    "       trnmap sign FILE\n"
    "       trnmap verify FILE [--english FILE]\n";

// Named options keep only their last value: "--source a --source b" leaves "b".
struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> named;
};

// Starts at index 1 because args[0] is the command name. Each argument beginning with "--" takes
// the next argument as its value, even when that one also starts with "--". A trailing "--name"
// with no value makes the whole parse fail, which RunCommand reports as a usage error.
bool ParseOptions(const std::vector<std::string>& args, Options& options) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i].starts_with("--")) {
            if (i + 1 >= args.size()) return false;
            options.named[args[i].substr(2)] = args[i + 1];
            ++i;
        } else {
            options.positional.push_back(args[i]);
        }
    }
    return true;
}

// Without --source the scan starts at the process's current directory.
fs::path SourceRoot(const Options& options) {
    auto found = options.named.find("source");
    return found != options.named.end() ? fs::path(found->second) : fs::current_path();
}

// Keys are printed even when problems or unreadable files exist; those only turn the exit code to
// 1.
int Extract(const Options& options, std::ostream& out, std::ostream& err) {
    ExtractedKeys keys = ExtractKeys(SourceRoot(options));
    for (const auto& [key, use] : keys.keys) out << foundation::EscapeKeyValueText(key) << "\n";
    for (const std::string& problem : keys.problems) err << problem << "\n";
    for (const std::string& file : keys.unread) err << "cannot read " << file << "\n";
    return keys.problems.empty() && keys.unread.empty() ? 0 : 1;
}

int MakeEn(const Options& options, std::ostream& err) {
    auto output = options.named.find("output");
    if (output == options.named.end()) {
        err << kUsage;
        return 2;
    }
    fs::path root = SourceRoot(options);
    ExtractedKeys keys = ExtractKeys(root);
    // Its keys would be missing from the file.
    if (!keys.unread.empty()) {
        for (const std::string& file : keys.unread) err << "cannot read " << file << "\n";
        return 1;
    }
    foundation::Utf8TranslationPairs overrides;
    std::string error;
    // The overrides file is required: without it make-en fails even when no key needs an override.
    if (!ReadOverrides(root / "resources/i18n/en-US.overrides", overrides, error)) {
        err << error << "\n";
        return 1;
    }
    EnglishTranslation english = MakeEnglish(keys, overrides);
    // Literals that are no keys do not stop the build; the key check test fails on them.
    for (const std::string& problem : keys.problems) err << "warning: " << problem << "\n";
    for (const std::string& problem : english.errors) err << problem << "\n";
    // Nothing is written when any key lacks its English value or the header is missing.
    if (!english.errors.empty()) return 1;
    fs::path target(output->second);
    std::error_code ignored;
    // A failure to create the folder is ignored here; it shows up as the write failure below.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ignored);
    std::string text =
        foundation::SignedTranslationText(foundation::kLanguageNameKey, english.language_name, english.pairs);
    if (!platform::WriteFileAtomically(target, text)) {
        err << "cannot write " << target.string() << "\n";
        return 1;
    }
    return 0;
}

// The file is read twice. The pairs, read the way Verify reads them before its integrity test,
// feed the new check value. The raw bytes give the lines that are kept.
int Sign(const Options& options, std::ostream& err) {
    if (options.positional.size() != 1) {
        err << kUsage;
        return 2;
    }
    const std::string& path = options.positional[0];
    std::optional<foundation::TranslationPairs> pairs = foundation::ReadTranslationFile(path, false);
    // The file is written back from these bytes: one that did not read whole is never replaced.
    const platform::WholeFile in = platform::ReadWholeFile(fs::path(path), kLargestTranslationFile);
    if (!pairs || !in.Ok()) {
        err << "cannot read " << path << "\n";
        return 1;
    }
    // Every line is kept as it stands but the old integrity line.
    std::string text, key, value;
    // Every line holding the check key is dropped, so a file with several old integrity lines ends
    // with exactly one, appended at the end.
    for (const std::string& line : foundation::SplitTextLines(in.Text())) {
        if (foundation::ParseKeyValueLine(line, key, value) && key == foundation::kTranslationCheckKey)
            continue;
        text += line + "\n";
    }
    // The second output of ComputeTranslationCheck is not needed here.
    std::string unused;
    text += foundation::MakeKeyValueLine(foundation::kTranslationCheckKey,
                                         foundation::ComputeTranslationCheck(*pairs, unused)) +
            "\n";
    if (!platform::WriteFileAtomically(fs::path(path), text)) {
        err << "cannot write " << path << "\n";
        return 1;
    }
    return 0;
}

// Only the integrity and format checks set the exit status. A missing English file or missing keys
// are printed to out but leave status at 0.
int Verify(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.positional.size() != 1) {
        err << kUsage;
        return 2;
    }
    const std::string& path = options.positional[0];
    std::optional<foundation::TranslationPairs> pairs = foundation::ReadTranslationFile(path, false);
    if (!pairs) {
        err << "cannot read " << path << "\n";
        return 1;
    }
    int status = 0;
    // The same file is read again with true. Since the first read succeeded, a failure here is
    // reported as a missing or mismatching %%CHECK%% line.
    if (!foundation::ReadTranslationFile(path, true)) {
        out << "integrity: the %%CHECK%% line is missing or does not match (run trnmap sign)\n";
        status = 1;
    }
    // Values are held as wide text. Each is converted to UTF-8 and its format conversions are
    // compared with those of its key; the integrity line itself is skipped.
    for (const auto& [key, value] : *pairs) {
        if (key == foundation::kTranslationCheckKey) continue;
        std::string utf8 = foundation::WideToUtf8(value);
        if (!foundation::FormatConversionsMatch(key, utf8)) {
            out << "refused format: " << foundation::MakeKeyValueLine(key, utf8) << "\n";
            status = 1;
        }
    }
    auto english_option = options.named.find("english");
    // Without --english the reference file is looked for in the installation folder.
    fs::path english_path = english_option != options.named.end()
                                ? fs::path(english_option->second)
                                : platform::InstallationFolder() / "i18n" / "norvane-en-US.trnmap";
    std::optional<foundation::TranslationPairs> english =
        foundation::ReadTranslationFile(english_path.string(), false);
    if (!english) {
        out << "missing keys: no English file at " << english_path.string() << "\n";
    } else {
        for (const auto& [key, value] : *english)
            if (!pairs->contains(key)) out << "missing: " << foundation::EscapeKeyValueText(key) << "\n";
    }
    return status;
}

}  // namespace

// An empty argument list, a dangling "--name" or an unknown command each give the usage text and
// exit code 2.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    if (args.empty() || !ParseOptions(args, options)) {
        err << kUsage;
        return 2;
    }
    const std::string& command = args[0];
    if (command == "extract") return Extract(options, out, err);
    if (command == "make-en") return MakeEn(options, err);
    if (command == "sign") return Sign(options, err);
    if (command == "verify") return Verify(options, out, err);
    err << kUsage;
    return 2;
}

}  // namespace trnmap
