// The golden translation file (golden/norvane-it-IT.trnmap) carries an integrity code worked out
// by datagen/trnmap/sign_golden_translation.py from the file format alone, not by
// ComputeTranslationCheck: the reader must accept it as it stands and refuse it with any one
// byte of its pairs or of its code changed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/text/translation.h"
#include "foundation/text/utf_conversion.h"
#include "platform/files/paths.h"
#include "platform/testing/temp_folder.h"

namespace foundation {
namespace {

namespace fs = std::filesystem;

std::string GoldenFile() {
    const char* source = std::getenv("NORVANE_SOURCE_DIR");
    if (source == nullptr) return {};
    std::ifstream in(fs::path(source) / "foundation/text/tests/golden/norvane-it-IT.trnmap",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class GoldenTranslation : public ::testing::Test {
  protected:
    void SetUp() override {
        golden_ = GoldenFile();
        ASSERT_FALSE(golden_.empty()) << "NORVANE_SOURCE_DIR names the source tree (set by CTest)";
        previous_folder_ = fs::current_path();
        fs::create_directories(folder_.Path() / "program");
        fs::current_path(folder_.Path() / "program");
        platform::SetInstallationFolder(folder_.Path() / "install");
        previous_map_ = TranslationMap;
        TranslationMap.clear();
    }
    void TearDown() override {
        TranslationMap = previous_map_;
        platform::SetInstallationFolder({});
        fs::current_path(previous_folder_);
    }
    bool Load(const std::string& contents) {
        folder_.Write("program/i18n/norvane-it-IT.trnmap", contents);
        return LoadTranslationFile("i18n\\norvane-it-IT.trnmap", true);
    }
    std::string Value(const std::string& key) const {
        auto found = TranslationMap.find(key);
        return found == TranslationMap.end() ? "<missing>" : WideToUtf8(found->second);
    }

    std::string golden_;
    testing_support::TempFolder folder_;
    fs::path previous_folder_;
    TranslationPairs previous_map_;
};

TEST_F(GoldenTranslation, LoadsAsSignedWithTheMapTheFormatDescribes) {
    ASSERT_TRUE(Load(golden_));
    EXPECT_FALSE(TranslationMap.contains("Language---"));
    EXPECT_EQ(Value("Langid---"), "it-IT");
    EXPECT_EQ(Value("LangRestart"), "La lingua scelta sar\xC3\xA0 usata al prossimo avvio.");
    EXPECT_EQ(Value("Message"), "Messaggio");
    EXPECT_EQ(Value("40402$Error loading %s %d"), "Errore nel caricare %s %d");
    EXPECT_EQ(Value("40500$First line\nsecond line"), "Prima riga\nseconda riga");
    EXPECT_EQ(Value("40501$Say \"hello\""), "Di' \"ciao\"\tsubito");
    EXPECT_EQ(Value("40502$Path"), "C:\\q\\dati");
    EXPECT_EQ(Value("R699$\xC2\xB0"), "\xC2\xB0");
    EXPECT_EQ(Value("42010$Moon"), "Luna");
    EXPECT_EQ(Value("42026$Io"), "");
    EXPECT_EQ(Value("H2$Brightness"), "Luminosit\xC3\xA0");
    EXPECT_FALSE(TranslationMap.contains("40503$Broken"));
    // 15 pairs and the integrity code.
    EXPECT_EQ(TranslationMap.size(), 16u);
}

TEST_F(GoldenTranslation, OneChangedByteIsRefusedAndTheLoadedTextsStay) {
    ASSERT_TRUE(Load(golden_));
    const TranslationPairs loaded = TranslationMap;
    struct Change {
        const char* where;  // a text of the golden file
        size_t offset;      // of the byte in it that changes
        char to;
    };
    const Change changes[] = {
        {"\"Sole\"", 2, 'a'},               // a value: "Sole" to "Sale"
        {"\"42000$Sun\"", 8, 'o'},          // a key: "42000$Sun" to "42000$Son"
        {"\"Luna\"", 1, 'l'},               // the value of the later of two duplicates
        {"Luminosit\xC3\xA0", 10, '\xA1'},  // the second byte of a two-byte character
        {"\\\"ciao", 0, '/'},               // an escape: \" becomes /"
        {"\"%%CHECK%%\" = \"", 15, 'Z'},    // the integrity code itself
        {"\"%%CHECK%%\" = \"", 46, '+'},
    };
    for (const Change& change : changes) {
        std::string text = golden_;
        const size_t found = text.find(change.where);
        ASSERT_NE(found, std::string::npos) << change.where;
        const size_t at = found + change.offset;
        ASSERT_LT(at, text.size());
        ASSERT_NE(text[at], change.to) << change.where;
        text[at] = change.to;
        EXPECT_FALSE(Load(text)) << "changed at byte " << at << ": " << change.where;
        EXPECT_EQ(TranslationMap, loaded) << change.where;
    }
}

}  // namespace
}  // namespace foundation
