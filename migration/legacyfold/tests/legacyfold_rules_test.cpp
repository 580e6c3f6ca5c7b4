// The merge rules, the failures and the damaged files, each as a small installation: the five
// kinds present with empty files, plus what the case writes. Every file the case does not
// expect to change must keep its bytes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "migration/legacyfold/tests/installation.h"
#include "platform/testing/odd_files.h"

namespace {

using namespace legacyfold_test;
using Files = std::map<std::string, std::string>;

// The three equipment kinds share one binary format and the "items" lines of output.
const char* const kKinds[] = {"eyepiece", "telescop", "sensor"};

// Shipped and language files of every kind, each holding nothing; no user files.
void WriteEmptyInstallation(const Installation& folder) {
    // Text files are truly empty, while the binary files still hold what LocationFile and
    // EquipmentFile write for no entries. With no user files, every user read reports 0 read.
    folder.Write("temp/desc-orig.dat.eng", "");
    folder.Write("i18n/desc-en-US.dat", "");
    folder.Write("temp/location-orig.dat.eng", LocationFile({}));
    folder.Write("i18n/location-en-US.dat", LocationFile({}));
    for (const std::string kind : kKinds) {
        folder.Write("temp/" + kind + "-orig.dat.eng", EquipmentFile(0, {}));
        folder.Write("i18n/" + kind + "-en-US.dat", "");
    }
}

struct Case {
    const char* name;
    Files files = {};                      // written over the empty installation
    Files changed = {};                    // the files expected to change, with their new bytes
    // Each part is searched for anywhere in the output; the order between parts is not checked.
    std::vector<std::string> output = {};  // parts of standard output, each expected somewhere
    int exit_code = 0;
    // Left empty, the ending is not checked.
    std::string output_end = "";            // what standard output ends with
    // Removal comes before the case's files are written, so a case can put a folder where a file
    // was, as the shipped-eyepieces case does.
    std::vector<std::string> removed = {};  // files of the empty installation removed first
};

void ExpectCase(const Case& c, std::optional<uint64_t> file_size_limit = std::nullopt) {
    SCOPED_TRACE(c.name);
    Installation folder;
    WriteEmptyInstallation(folder);
    for (const std::string& name : c.removed) folder.Remove(name);
    for (const auto& [name, bytes] : c.files) folder.Write(name, bytes);
    // The snapshot is taken after the case's files are written, so every file not named in
    // `changed` must keep its bytes through the run.
    Files expected = folder.Snapshot();
    for (const auto& [name, bytes] : c.changed) expected[name] = bytes;
    // A limit is passed only by callers that want writes to fail past that size.
    const auto run = folder.Run({"eng"}, file_size_limit);
    EXPECT_EQ(run.exit_code, c.exit_code);
    for (const std::string& part : c.output) EXPECT_NE(run.output.find(part), std::string::npos) << part;
    if (!c.output_end.empty()) {
        EXPECT_TRUE(run.output.ends_with(c.output_end)) << run.output;
    }
    EXPECT_EQ(folder.Snapshot(), expected);
}

const Place kHome{"Home", 0.7, 0.2, 10.0};
const Place kCabin{"Cabin", 0.8, 0.3, 900.0};

Place Named(const Place& place, const std::string& name) {
    Place copy = place;
    copy.name = name;
    return copy;
}

// four[0] holds the body number, which is checked against the limit of 37 below.
Place OnBody(const Place& place, char body) {
    Place copy = place;
    copy.four[0] = body;
    return copy;
}

TEST(LegacyfoldRules, MergeRules) {
    // An empty `changed` means the language file is rewritten byte-identical. E.g. the first case
    // keeps no user text, so the empty description file stays empty. "Named(kCabin, "Home")" keeps
    // a shipped name and is dropped, while Cabin is kept.
    const Case cases[] = {
        {"a user description equal to any shipped text of its key is dropped silently",
         {{"temp/desc-orig.dat.eng", "M1@first\nM1@second\nM1@third\n"}, {"dati/desc.dat", "M1@second\n"}},
         {},
         {"1 read\nREAD old_file\n1 read\ndiscard old descriptions\n0 retained\n"}},
        {"a changed user description is kept and reported with every shipped text",
         {{"temp/desc-orig.dat.eng", "M1@first\nM1@second\n"}, {"dati/desc.dat", "M1@mine\n"}},
         {{"i18n/desc-en-US.dat", "\"M1\" = \"mine\"\n"}},
         {"discard old descriptions\nOLD: first\nOLD: second\nUSER: mine\n1 retained\n"}},
        {"a later user line of a key replaces the earlier; empty keys and texts are skipped",
         {{"dati/desc.dat", "M1@one\nM1@two\n@no key\nM2@\n"}},
         {{"i18n/desc-en-US.dat", "\"M1\" = \"two\"\n"}},
         {"READ old_file\n1 read\n"}},
        {"a user location keeping a shipped name is dropped even with changed values",
         {{"temp/location-orig.dat.eng", LocationFile({kHome})},
          {"dati/location.dat", LocationFile({Named(kCabin, "Home"), kCabin})}},
         {{"i18n/location-en-US.dat", LocationFile({kCabin})}},
         {"2 read\ndiscard old locations\n1 retained\n"}},
        {"a user item keeping a shipped name is dropped even with changed values",
         {{"temp/eyepiece-orig.dat.eng", EquipmentFile(1, {{"Ortho 9", 9, 45}})},
          {"dati/eyepiece.dat", EquipmentFile(1, {{"Ortho 9", 9, 50}})},
          {"temp/telescop-orig.dat.eng", EquipmentFile(1, {{"Mak 127", 1500, 127}})},
          {"dati/telescop.dat", EquipmentFile(1, {{"Mak 127", 1540, 127}, {"Mak 90", 1250, 90}})}},
         {{"i18n/telescop-en-US.dat", "\"Mak 90\" = \"F 1250.000 D 90.000\"\n"}},
         {"discard old items\n0 retained\n", "discard old items\n1 retained\n"}},
        {"shipped and language names are taken as they are; user names are converted",
         {{"temp/location-orig.dat.eng", LocationFile({Named(kHome, "K\xF6ln")})},
          {"dati/location.dat", LocationFile({Named(kCabin, "K\xF6ln"), Named(kCabin, "M\xFCnchen")})},
          {"i18n/location-en-US.dat", LocationFile({Named(kHome, "Z\xC3\xBCrich")})},
          {"i18n/eyepiece-en-US.dat", "\"Caf\xC3\xA9 10\" = \"f 10.000 A 50.000\"\n"},
          {"dati/eyepiece.dat", EquipmentFile(1, {{"Caf\xE9 10", 12, 60}})}},
         {{"i18n/location-en-US.dat",
           LocationFile({Named(kCabin, "M\xC3\xBCnchen"), Named(kHome, "Z\xC3\xBCrich")})},
          {"i18n/eyepiece-en-US.dat", "\"Caf\xC3\xA9 10\" = \"f 12.000 A 60.000\"\n"}},
         {"discard old locations\n1 retained\n"}},
        {"code page 1252 in user texts and names, line breaks in texts",
         {{"dati/desc.dat",
           "\xE9\x80\x81@\xE9\x80\x81 a\xFE\xFF"
           "b\n"},
          {"dati/sensor.dat", EquipmentFile(1, {{"\xE9\x80\x81", 1, 2}})}},
         {{"i18n/desc-en-US.dat",
           "\"\xC3\xA9\xE2\x82\xAC\xC2\x81\" = \"\xC3\xA9\xE2\x82\xAC\xC2\x81 a\\r\\nb\"\n"},
          {"i18n/sensor-en-US.dat", "\"\xC3\xA9\xE2\x82\xAC\xC2\x81\" = \"S 1.000 2.000\"\n"}},
         {"READ old_file\n1 read\n"}},
        {"language lines with an empty key or value count for items, not for descriptions",
         {{"i18n/desc-en-US.dat", "\"\" = \"x\"\n\"k\" = \"\"\n\"alone\"\n\n# note\n\"a\" = \"b\"\n"},
          {"i18n/eyepiece-en-US.dat", "\"\" = \"x\"\n\"k\" = \"\"\n\"alone\"\n\n# note\nnot a line\n"}},
         {{"i18n/desc-en-US.dat", "\"a\" = \"b\"\n"},
          {"i18n/eyepiece-en-US.dat", "\"\" = \"x\"\n\"alone\" = \"\"\n\"k\" = \"\"\n"}},
         {"load new descriptions\n1 loaded\n", "load new items i18n/eyepiece-en-US.dat\n3 loaded\n"}},
        {"without user files the language files are rewritten with their own entries",
         {{"i18n/desc-en-US.dat", "\"b\" = \"2\"\n\"a\" = \"1\"\n\"b\" = \"3\"\n"},
          {"i18n/location-en-US.dat", LocationFile({kHome, kCabin, Named(kCabin, "Home")})},
          {"i18n/eyepiece-en-US.dat", "\"z\" = \"f 1.000 A 2.000\"\n\"y\" = \"f 3.000 A 4.000\"\n"}},
         {{"i18n/desc-en-US.dat", "\"a\" = \"1\"\n\"b\" = \"3\"\n"},
          {"i18n/location-en-US.dat", LocationFile({kCabin, Named(kCabin, "Home")})},
          {"i18n/eyepiece-en-US.dat", "\"y\" = \"f 3.000 A 4.000\"\n\"z\" = \"f 1.000 A 2.000\"\n"}},
         {"READ old_file\n0 read\n", "READ old_file dati/location.dat\n0 read\n",
          "READ old_file dati/eyepiece.dat\n0 read\n"}},
        {"a location language file keeps N = entries + 1 when nothing is added",
         {{"i18n/location-en-US.dat", LocationFile({kCabin, kHome})}},
         {},
         {"load new locations i18n/location-en-US.dat\n2 loaded\n"}},
    };
    for (const Case& c : cases) ExpectCase(c);
}

// One place on body 38 discards the whole user file, even the good Cabin before it (0 read). Body
// 37, and 0xFF taken as -1, pass.
TEST(LegacyfoldRules, UserLocationOnABodyBeyond37EmptiesTheUserSet) {
    const Case cases[] = {
        {"body 38 after a good entry",
         {{"dati/location.dat", LocationFile({kCabin, OnBody(kHome, 38)})},
          {"i18n/location-en-US.dat", LocationFile({kHome})}},
         {},
         {"READ old_file dati/location.dat\n0 read\ndiscard old locations\n0 retained\n"}},
        {"body 37, and -1 as a signed byte, are kept",
         {{"dati/location.dat", LocationFile({OnBody(kCabin, 37), OnBody(kHome, '\xFF')})}},
         {{"i18n/location-en-US.dat", LocationFile({OnBody(kCabin, 37), OnBody(kHome, '\xFF')})}},
         {"READ old_file dati/location.dat\n2 read\n"}},
    };
    for (const Case& c : cases) ExpectCase(c);
}

// Kinds are merged and written in order: descriptions, locations, eyepieces, telescopes, sensors.
// A failure exits 1 after the earlier kinds' language files are already replaced, e.g.
// descriptions written when the shipped locations are missing.
TEST(LegacyfoldRules, AFailedMergeStopsTheRunAfterTheMergesBefore) {
    const Case cases[] = {
        {.name = "missing shipped locations",
         .files = {{"dati/desc.dat", "M1@mine\n"}, {"dati/eyepiece.dat", EquipmentFile(1, {{"E", 1, 2}})}},
         .changed = {{"i18n/desc-en-US.dat", "\"M1\" = \"mine\"\n"}},
         .exit_code = 1,
         .output_end = "delete old files\nREAD orig_file temp/location-orig.dat.eng\n",
         .removed = {"temp/location-orig.dat.eng"}},
        {.name = "missing telescope language file",
         .files = {{"dati/eyepiece.dat", EquipmentFile(1, {{"E", 1, 2}})},
                   {"dati/sensor.dat", EquipmentFile(1, {{"S", 1, 2}})}},
         .changed = {{"i18n/eyepiece-en-US.dat", "\"E\" = \"f 1.000 A 2.000\"\n"}},
         .exit_code = 1,
         .output_end = "discard old items\n0 retained\nload new items i18n/telescop-en-US.dat\n",
         .removed = {"i18n/telescop-en-US.dat"}},
        {.name = "missing shipped descriptions",
         .exit_code = 1,
         .output_end = "ENG\nX\nY\ntemp/desc-orig.dat.eng\nZ\n",
         .removed = {"temp/desc-orig.dat.eng"}},
        {.name = "missing description language file",
         .exit_code = 1,
         .output_end = "0 retained\nload new descriptions\n",
         .removed = {"i18n/desc-en-US.dat"}},
        {.name = "missing location language file",
         .exit_code = 1,
         .output_end = "load new locations i18n/location-en-US.dat\n",
         .removed = {"i18n/location-en-US.dat"}},
        {.name = "missing shipped sensors",
         .exit_code = 1,
         .output_end = "delete old files\nREAD orig_file temp/sensor-orig.dat.eng\n",
         .removed = {"temp/sensor-orig.dat.eng"}},
        {.name = "a folder where the shipped eyepieces should be",
         .files = {{"temp/eyepiece-orig.dat.eng/x", ""}},
         .exit_code = 1,
         .output_end = "delete old files\nREAD orig_file temp/eyepiece-orig.dat.eng\n",
         .removed = {"temp/eyepiece-orig.dat.eng"}},
    };
    for (const Case& c : cases) ExpectCase(c);
}

}  // namespace

namespace {

// `bytes` with its int32 count replaced.
std::string WithCount(std::string bytes, int32_t count) { return Int32Bytes(count) + bytes.substr(4); }

// Cuts `count` trailing bytes to end a file inside its last record.
std::string WithoutLast(const std::string& bytes, size_t count) {
    return bytes.substr(0, bytes.size() - count);
}

// A damaged shipped or language location file is fatal, whether the count is too large, zero,
// negative or extreme, or the bytes are cut. The output then ends at the read of that file, so no
// location file changes.
TEST(LegacyfoldRules, DamagedShippedAndLanguageLocationFilesFailBeforeWriting) {
    const std::string good = LocationFile({kHome, kCabin});
    const std::vector<std::pair<const char*, std::string>> damaged{
        {"N promises more places", WithCount(good, 4)},
        {"N = 0", WithCount(good, 0)},
        {"N negative", WithCount(good, -2)},
        {"N = 2^31 - 1", WithCount(good, 2147483647)},
        {"cut inside the last values", WithoutLast(good, 3)},
        {"cut inside the count", "\x03\x00"},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : damaged) {
        // The shipped file fails at its read, before the user's Home is considered.
        ExpectCase(
            {.name = what,
             .files = {{"temp/location-orig.dat.eng", bytes}, {"dati/location.dat", LocationFile({kHome})}},
             .exit_code = 1,
             .output_end = "delete old files\nREAD orig_file temp/location-orig.dat.eng\n"});
        // Here the shipped file is empty, so the user's Home is retained before the damaged
        // language file stops the run.
        ExpectCase(
            {.name = what,
             .files = {{"i18n/location-en-US.dat", bytes}, {"dati/location.dat", LocationFile({kHome})}},
             .exit_code = 1,
             .output_end = "1 retained\nload new locations i18n/location-en-US.dat\n"});
    }
}

// A damaged user location file never fails the run: places read before the damage are kept. A
// count larger than the file could hold discards every place, so the language file keeps its
// bytes.
TEST(LegacyfoldRules, DamagedUserLocationFileKeepsItsCompletePlaces) {
    const Place third = Named(kCabin, "Third place");
    const std::string long_name(5000, 'x');
    const Case cases[] = {
        {.name = "cut inside the last values",
         .files = {{"dati/location.dat", WithoutLast(LocationFile({kHome, kCabin, third}), 5)}},
         .changed = {{"i18n/location-en-US.dat", LocationFile({kCabin, kHome})}},
         .output = {"READ old_file dati/location.dat\n2 read\n"}},
        {.name = "a name of more than 4096 bytes",
         .files = {{"dati/location.dat", LocationFile({kHome, Named(kCabin, long_name)})}},
         .changed = {{"i18n/location-en-US.dat", LocationFile({kHome})}},
         .output = {"READ old_file dati/location.dat\n1 read\n"}},
        {.name = "N promises more than the file could hold",
         .files = {{"dati/location.dat", WithCount(LocationFile({kHome}), 1000)}},
         .output = {"READ old_file dati/location.dat\n0 read\n"}},
    };
    for (const Case& c : cases) ExpectCase(c);
}

// Damage in a shipped equipment file is fatal, as it is for locations. Damage in a user file keeps
// the items completed before it.
TEST(LegacyfoldRules, DamagedOldEquipmentFiles) {
    const std::string two = EquipmentFile(2, {{"First", 1, 2}, {"Second", 3, 4}});
    const std::string long_name(4097, 'n');
    const Case cases[] = {
        {.name = "shipped file cut inside the last values",
         .files = {{"temp/telescop-orig.dat.eng", WithoutLast(two, 1)},
                   {"dati/telescop.dat", EquipmentFile(1, {{"Mine", 5, 6}})}},
         .exit_code = 1,
         .output_end = "delete old files\nREAD orig_file temp/telescop-orig.dat.eng\n"},
        {.name = "shipped file cut inside the count",
         .files = {{"temp/sensor-orig.dat.eng", "\x01"}},
         .exit_code = 1,
         .output_end = "delete old files\nREAD orig_file temp/sensor-orig.dat.eng\n"},
        {.name = "user file cut inside the last values",
         .files = {{"dati/telescop.dat", WithoutLast(two, 9)}},
         .changed = {{"i18n/telescop-en-US.dat", "\"First\" = \"F 1.000 D 2.000\"\n"}},
         .output = {"READ old_file dati/telescop.dat\n1 read\n"}},
        {.name = "user file cut inside a name",
         .files = {{"dati/eyepiece.dat", EquipmentFile(0, {{"First", 1, 2}}) + "Seco"}},
         .changed = {{"i18n/eyepiece-en-US.dat", "\"First\" = \"f 1.000 A 2.000\"\n"}},
         .output = {"READ old_file dati/eyepiece.dat\n1 read\n"}},
        {.name = "user name of more than 4096 bytes",
         .files = {{"dati/sensor.dat", EquipmentFile(0, {{"First", 1, 2}, {long_name, 3, 4}})}},
         .changed = {{"i18n/sensor-en-US.dat", "\"First\" = \"S 1.000 2.000\"\n"}},
         .output = {"READ old_file dati/sensor.dat\n1 read\n"}},
        {.name = "user file cut inside the count",
         .files = {{"dati/sensor.dat", "\x01\x00"}},
         .output = {"READ old_file dati/sensor.dat\n0 read\n"}},
    };
    for (const Case& c : cases) ExpectCase(c);
}

// A folder, a FIFO or a file whose read fails in place of a shipped or language file ends the
// run before anything is written; in place of a user file it counts as missing.
TEST(LegacyfoldRules, OddFilesInPlaceOfTheirFiles) {
    using Make = std::filesystem::path (*)(const std::filesystem::path&);
    // Three ways a path can fail to read as a file, each tried at every place below.
    const std::pair<const char*, Make> kinds[] = {
        {"a folder", testing_support::MakeFolderAt},
        {"a FIFO", testing_support::MakeFifoAt},
        {"a read error", testing_support::MakeReadErrorAt},
    };
    struct Where {
        const char* file;
        int exit_code;
        const char* output_end;
    };
    // Shipped and language files end the run with exit 1. A user file in its place counts as
    // missing and the run finishes with exit 0.
    const Where places[] = {
        {"temp/desc-orig.dat.eng", 1, "Y\ntemp/desc-orig.dat.eng\nZ\n"},
        {"i18n/desc-en-US.dat", 1, "load new descriptions\n"},
        {"temp/sensor-orig.dat.eng", 1, "READ orig_file temp/sensor-orig.dat.eng\n"},
        {"i18n/telescop-en-US.dat", 1, "load new items i18n/telescop-en-US.dat\n"},
        {"temp/location-orig.dat.eng", 1, "READ orig_file temp/location-orig.dat.eng\n"},
        {"dati/eyepiece.dat", 0, "delete old files\n"},
    };
    for (const auto& [what, make] : kinds) {
        for (const Where& where : places) {
            SCOPED_TRACE(std::string(what) + " as " + where.file);
            Installation folder;
            WriteEmptyInstallation(folder);
            folder.Remove(where.file);
            make(folder.Path() / where.file);
            // Stays armed for the run; Fired at the end tells whether the program blocked on a
            // FIFO it tried to read.
            testing_support::FifoWatchdog watchdog(folder.Path() / where.file);
            const Files before = folder.Snapshot();
            const auto run = folder.Run({"eng"});
            EXPECT_EQ(run.exit_code, where.exit_code);
            EXPECT_TRUE(run.output.ends_with(where.output_end)) << run.output;
            // A successful run rewrites the language files, so the unchanged snapshot is checked
            // only for the failing places.
            if (where.exit_code != 0) {
                EXPECT_EQ(folder.Snapshot(), before);
            }
            EXPECT_FALSE(watchdog.Fired()) << "the program blocked on the FIFO";
        }
    }
}

}  // namespace
