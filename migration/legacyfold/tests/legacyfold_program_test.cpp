// End-to-end runs of the built legacyfold program in installation folders: exit code, the exact
// standard output, the bytes of every language file, and the user's and shipped files untouched.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "migration/legacyfold/tests/installation.h"

namespace {

using namespace legacyfold_test;
using testutil::WithCrLf;

// The names of one language's files.
struct Language {
    std::string argument;  // "eng" or "ita"
    std::string locale;    // "en-US" or "it-IT"

    // Path of the user's old file of a kind, the same for both languages, e.g. User("desc") is
    // "dati/desc.dat".
    std::string User(const std::string& kind) const { return "dati/" + kind + ".dat"; }
    // The argument is the suffix of the shipped file, e.g. kItalian.Shipped("sensor") is
    // "temp/sensor-orig.dat.ita".
    std::string Shipped(const std::string& kind) const { return "temp/" + kind + "-orig.dat." + argument; }
    // The file the run rewrites with the merge, e.g. kEnglish.New("eyepiece") is
    // "i18n/eyepiece-en-US.dat".
    std::string New(const std::string& kind) const { return "i18n/" + kind + "-" + locale + ".dat"; }
};

// The program accepts exactly these lower-case arguments; BadArgumentsReadAndWriteNothing shows
// that other spellings are refused.
const Language kEnglish{"eng", "en-US"};
const Language kItalian{"ita", "it-IT"};

// A NaN with a payload, a negative zero and a subnormal: values that survive only a bitwise copy.
const double kPayloadNan = std::bit_cast<double>(uint64_t{0x7FF8000000000123});
const double kSubnormal = std::bit_cast<double>(uint64_t{0x0000000000000042});

const Place kShippedLisboa{"Lisboa", 0.6714, 0.1595, 77.0};
const Place kShippedOslo{"Oslo", 1.0442, -0.1876, 23.0};
// The user's Lisboa keeps a shipped name, so the merge drops it despite its changed values: 3 user
// places read, 2 retained.
const Place kUserLisboa{"Lisboa", 0.6715, 0.1596, 100.0, std::string("\x03\x00\x00\x00", 4)};
// My Garden exists only in the user's file, so its bytes in MergedLocations show that its doubles
// and its four bytes were carried over unchanged.
const Place kMyGarden{"My Garden", kPayloadNan, -0.0, kSubnormal, std::string("\x03\x7F\x00\x5A", 4)};
// The user's name is in code page 1252; MergedLocations expects the same place with the name
// re-encoded as UTF-8.
const Place kUserPoelten{"Sankt P\xF6lten", 0.8358, -0.2741, 267.0, std::string("\x03\x04\x01\x00", 4)};
const Place kLanguageLisboa{"Lisboa", 0.67142, 0.15954, 78.0, std::string("\x03\x00\x00\x07", 4)};
const Place kLanguageOslo{"Oslo", 1.04424, -0.18762, 24.0, std::string("\x03\x04\x00\x00", 4)};

// GoldenOutput expects "3 read" from these five lines: the line without '@' is not counted, and
// M42's two texts count as one key.
const std::string kShippedDescriptions =
    "M31@Andromeda Galaxy\n"
    "M42@Orion Nebula\n"
    "M42@Great Orion Nebula\n"
    "NGC 253@Sculptor Galaxy\n"
    "this line has no separator\n";
// M31 and M42 equal a shipped text of their key and are dropped. NGC 253 differs and the key after
// it appears only here, so "2 retained"; the \xFF byte comes out as a line break.
const std::string kUserDescriptions =
    "M31@Andromeda Galaxy\n"
    "M42@Great Orion Nebula\n"
    "NGC 253@Silver Coin\xFFseen from Rome\n"
    "\xC9toile 1@Caf\xE9 object\n";
const std::string kLanguageDescriptions =
    "\"M31\" = \"Andromeda Galaxy\"\n"
    "\"M42\" = \"Orion Nebula\"\n"
    "\"NGC 253\" = \"Sculptor Galaxy\"\n";
// Entries are in byte order of the key, so the UTF-8 key sorts last. The user's NGC 253 text
// replaces the language one, with its break written as backslash n.
const std::string kMergedDescriptions =
    "\"M31\" = \"Andromeda Galaxy\"\n"
    "\"M42\" = \"Orion Nebula\"\n"
    "\"NGC 253\" = \"Silver Coin\\nseen from Rome\"\n"
    "\"\xC3\x89toile 1\" = \"Caf\xC3\xA9 object\"\n";

// Language Lisboa and Oslo plus the user's two retained places, sorted by name; the user's Lisboa
// is absent.
std::string MergedLocations() {
    Place poelten = kUserPoelten;
    poelten.name = "Sankt P\xC3\xB6lten";
    return LocationFile({kLanguageLisboa, kMyGarden, kLanguageOslo, poelten});
}

const std::string kLanguageEyepieces = "\"Plossl 25\" = \"f 25.000 A 52.000\"\n";
// The user's Plossl 25 is dropped for its shipped name. Nagler 13 and baader 8 are kept, and byte
// order puts the lower-case name last.
const std::string kMergedEyepieces =
    "\"Nagler 13\" = \"f 13.000 A 82.000\"\n"
    "\"Plossl 25\" = \"f 25.000 A 52.000\"\n"
    "\"baader 8\" = \"f 8.000 A 52.000\"\n";
const std::string kLanguageTelescopes = "\"Refractor 80\" = \"F 400.000 D 80.000\"\n";
const std::string kMergedTelescopes =
    "\"Dobson 200\" = \"F 1000.000 D 200.000\"\n"
    "\"Refractor 80\" = \"F 400.000 D 80.000\"\n";
const std::string kLanguageSensors = "\"KAF-400\" = \"S 6.900 4.600\"\n";
const std::string kMergedSensors =
    "\"KAF-400\" = \"S 6.900 4.600\"\n"
    "\"My camera\" = \"S 4.800 3.600\"\n";

// The golden installation of the previous version; `crlf` ends every text line in CR LF.
void WriteGolden(const Installation& folder, const Language& language, bool crlf = false) {
    // Only the text files take CR LF; the binary location and equipment files are written as they
    // are. The golden test expects the same merged bytes either way.
    auto text = [crlf](const std::string& lines) { return crlf ? WithCrLf(lines) : lines; };
    folder.Write(language.Shipped("desc"), text(kShippedDescriptions));
    folder.Write(language.User("desc"), text(kUserDescriptions));
    folder.Write(language.New("desc"), text(kLanguageDescriptions));

    folder.Write(language.Shipped("location"), LocationFile({kShippedLisboa, kShippedOslo}));
    folder.Write(language.User("location"), LocationFile({kUserLisboa, kMyGarden, kUserPoelten}));
    folder.Write(language.New("location"), LocationFile({kLanguageLisboa, kLanguageOslo}));

    folder.Write(language.Shipped("eyepiece"), EquipmentFile(1, {{"Plossl 25", 25, 52}}));
    // The leading numbers 99, 2 and -5 differ from the item counts, yet ItemBlock expects 3, 2 and
    // 2 items read, so the merge does not depend on that number.
    folder.Write(language.User("eyepiece"),
                 EquipmentFile(99, {{"Plossl 25", 26, 50}, {"Nagler 13", 13, 82}, {"baader 8", 8, 52}}));
    folder.Write(language.New("eyepiece"), text(kLanguageEyepieces));

    folder.Write(language.Shipped("telescop"), EquipmentFile(1, {{"Refractor 80", 400, 80}}));
    folder.Write(language.User("telescop"),
                 EquipmentFile(2, {{"Refractor 80", 480, 80}, {"Dobson 200", 1000, 200}}));
    folder.Write(language.New("telescop"), text(kLanguageTelescopes));

    folder.Write(language.Shipped("sensor"), EquipmentFile(1, {{"KAF-400", 6.9, 4.6}}));
    folder.Write(language.User("sensor"), EquipmentFile(-5, {{"KAF-400", 7, 5}, {"My camera", 4.8, 3.6}}));
    folder.Write(language.New("sensor"), text(kLanguageSensors));
}

// Expected output for one equipment kind: keys read from the shipped and user files, user items
// retained, and language lines loaded.
std::string ItemBlock(const Language& language, const std::string& kind, int read, int user_read,
                      int retained, int loaded) {
    return "READ orig_file " + language.Shipped(kind) + "\n" + std::to_string(read) + " read\n" +
           "READ old_file " + language.User(kind) + "\n" + std::to_string(user_read) + " read\n" +
           "discard old items\n" + std::to_string(retained) + " retained\n" + "load new items " +
           language.New(kind) + "\n" + std::to_string(loaded) + " loaded\n" +
           "merge items\nwrite items\ndelete old files\n";
}

std::string GoldenOutput(const Language& language) {
    // Only the Italian run prints an extra "2" line after its language name.
    const std::string head = language.argument == "ita" ? "ITA\n2\n" : "ENG\n";
    // Unlike the later kinds, the description block prints the shipped path on its own line and
    // omits the user path. Every kept user text is printed after all shipped texts of its key,
    // with its break shown raw.
    return head +
           "X\n"
           "Y\n" +
           language.Shipped("desc") +
           "\n"
           "Z\n"
           "3 read\n"
           "READ old_file\n"
           "4 read\n"
           "discard old descriptions\n"
           "OLD: Sculptor Galaxy\n"
           "USER: Silver Coin\n"
           "seen from Rome\n"
           "2 retained\n"
           "load new descriptions\n"
           "3 loaded\n"
           "merge descriptions\n"
           "write descriptions\n"
           "delete old files\n"
           "READ orig_file " +
           language.Shipped("location") +
           "\n"
           "2 read\n"
           "READ old_file dati/location.dat\n"
           "3 read\n"
           "discard old locations\n"
           "2 retained\n"
           "load new locations " +
           language.New("location") +
           "\n"
           "2 loaded\n"
           "merge locations\n"
           "write locations\n"
           "delete old files\n" +
           ItemBlock(language, "eyepiece", 1, 3, 2, 1) + ItemBlock(language, "telescop", 1, 2, 1, 1) +
           ItemBlock(language, "sensor", 1, 2, 1, 1);
}

// The files a golden run writes: the five language files.
std::map<std::string, std::string> GoldenResult(const Installation& folder, const Language& language) {
    // Starting from the snapshot taken before the run means that any other file changed, added or
    // removed makes the comparison fail.
    std::map<std::string, std::string> files = folder.Snapshot();
    files[language.New("desc")] = kMergedDescriptions;
    files[language.New("location")] = MergedLocations();
    files[language.New("eyepiece")] = kMergedEyepieces;
    files[language.New("telescop")] = kMergedTelescopes;
    files[language.New("sensor")] = kMergedSensors;
    return files;
}

TEST(LegacyfoldProgram, BadArgumentsReadAndWriteNothing) {
    // Upper or mixed case, a second argument, an empty argument and no argument must all fail the
    // same way.
    const std::vector<std::vector<std::string>> argument_lists{{}, {"ITA"}, {"Eng"}, {"ita", "eng"}, {""}};
    for (const auto& args : argument_lists) {
        SCOPED_TRACE(args.empty() ? "no argument" : args[0] + " (" + std::to_string(args.size()) + ")");
        Installation folder;
        // Both languages are installed, so a run that wrongly picked either one would change files
        // and fail the snapshot check.
        WriteGolden(folder, kEnglish);
        WriteGolden(folder, kItalian);
        const auto before = folder.Snapshot();
        const auto run = folder.Run(args);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(folder.Snapshot(), before);
    }
}

TEST(LegacyfoldProgram, EmptyFolderStopsAtTheShippedDescriptions) {
    testing_support::TempFolder empty;
    // RunProgram runs directly in a folder with nothing in it. The program gets as far as naming
    // the shipped description file, then exits 1 without creating anything.
    const auto run = testutil::RunProgram(testutil::ProgramUnderTest(), {{"eng"}}, empty.Path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "ENG\nX\nY\ntemp/desc-orig.dat.eng\nZ\n");
    EXPECT_TRUE(std::filesystem::is_empty(empty.Path()));
}

TEST(LegacyfoldProgram, GoldenRunInBothLanguagesWithLfAndCrLf) {
    for (const Language& language : {kEnglish, kItalian}) {
        for (bool crlf : {false, true}) {
            SCOPED_TRACE(language.argument + (crlf ? " CRLF" : " LF"));
            Installation folder;
            WriteGolden(folder, language, crlf);
            // Computed before the run so that the snapshot inside holds the untouched inputs.
            const auto expected = GoldenResult(folder, language);
            const auto run = folder.Run({language.argument});
            EXPECT_EQ(run.exit_code, 0);
            EXPECT_EQ(run.output, GoldenOutput(language));
            // The language files as expected; every other file, the user's and the shipped ones,
            // unchanged; nothing left beside them.
            EXPECT_EQ(folder.Snapshot(), expected);
        }
    }
}

TEST(LegacyfoldProgram, FoldersAndFilesAreFoundWhateverTheirCase) {
    Installation folder;
    WriteGolden(folder, kEnglish);
    // The folder, a user file and a language file are renamed in other cases; the output still
    // reports "4 read" for the user descriptions, so each is found.
    std::filesystem::rename(folder.Path() / "dati", folder.Path() / "DATI");
    std::filesystem::rename(folder.Path() / "DATI/desc.dat", folder.Path() / "DATI/Desc.dat");
    std::filesystem::rename(folder.Path() / "i18n/eyepiece-en-US.dat",
                            folder.Path() / "i18n/EYEPIECE-en-us.dat");
    const auto run = folder.Run({"eng"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, GoldenOutput(kEnglish));
    EXPECT_EQ(folder.Read("i18n/desc-en-US.dat"), kMergedDescriptions);
    // The renamed language file is replaced in place under its own spelling, not written beside it
    // under the canonical name.
    EXPECT_EQ(folder.Read("i18n/EYEPIECE-en-us.dat"), kMergedEyepieces);
}

TEST(LegacyfoldProgram, AFailedWriteKeepsTheLanguageFile) {
    struct Limit {
        const char* what;
        uint64_t bytes;
        std::string output_end;
        std::vector<std::string> written;  // language files replaced before the failure
    };
    // Under the size of the new description file; then enough for it, not for the locations.
    ASSERT_GT(MergedLocations().size(), kMergedDescriptions.size());
    const Limit limits[] = {
        {"descriptions", kMergedDescriptions.size() - 1, "merge descriptions\nwrite descriptions\n", {}},
        {"locations", kMergedDescriptions.size(), "merge locations\nwrite locations\n", {"desc"}},
    };
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.what);
        Installation folder;
        WriteGolden(folder, kEnglish);
        auto expected = folder.Snapshot();
        const auto golden = GoldenResult(folder, kEnglish);
        for (const std::string& kind : limit.written)
            expected[kEnglish.New(kind)] = golden.at(kEnglish.New(kind));
        // The second argument is handed to the run as a file size limit, which makes a write
        // beyond it fail.
        const auto run = folder.Run({"eng"}, limit.bytes);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_TRUE(run.output.ends_with(limit.output_end)) << run.output;
        // The old file intact and no temporary file left beside it.
        EXPECT_EQ(folder.Snapshot(), expected);
    }
}

}  // namespace
