/*
 * Builds location files in the exact byte layout that the loader reads, and sets up each test's
 * globals around them. RecordBytes and CountBytes write through Append, which copies each value's
 * raw bytes in host order. LocationTest points the data folder and the installation folder at two
 * temporary folders, so WriteUserFile and UserFile address the file that LoadLocationList reads
 * for the en-US tag.
 */
#pragma once
// Fixture of the location tests: start values, a small translation, the data folders in a
// temporary program folder, and helpers to write location files byte by byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/files/data_files.h"
#include "foundation/globals/testing/program_globals_testing.h"
#include "foundation/text/testing/scripted_message_boxes.h"
#include "foundation/text/translation.h"
#include "observer/location/location_record.h"
#include "platform/files/paths.h"
#include "platform/testing/temp_folder.h"

namespace observer::location_testing {

template <typename T>
void Append(std::string& out, T value) {
    char bytes[sizeof value];
    // Copies the object's bytes, so doubles and signed bytes land exactly as they are held in
    // memory.
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

// One record as the file stores it.
inline std::string RecordBytes(std::string_view name, double lat, double lon, double height, int8_t body = 3,
                               int8_t zone = 4, uint8_t absolute = 0, uint8_t reserved = 0) {
    // After the name and its NUL come three doubles and four single bytes, 28 bytes in all, so
    // "One" takes 32.
    std::string out(name);
    out.push_back('\0');
    Append(out, lat);
    Append(out, lon);
    Append(out, height);
    Append(out, body);
    Append(out, zone);
    Append(out, absolute);
    Append(out, reserved);
    return out;
}

inline std::string CountBytes(int32_t count) {
    std::string out;
    Append(out, count);
    return out;
}

class LocationTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        // This tag matches the location-en-US.dat name that UserFile and WriteUserFile use.
        SetLanguageTag(u"en-US");
        foundation::TranslationLoaded = true;
        foundation::DataFolders.base = folder_.Path().string() + "/";
        platform::SetInstallationFolder(installation_.Path());
    }
    void TearDown() override {
        // Clears the installation folder, so no later test sees this test's temporary folder.
        platform::SetInstallationFolder({});
        ProgramGlobalsTest::TearDown();
    }

    void SetLanguageTag(std::u16string tag) {
        // This replaces the whole map, so the two strings the tests show are set again with every
        // tag.
        foundation::TranslationMap = {{"Langid---", tag},
                                      {"40300$User defined", u"User defined"},
                                      {"40213$Error writing to the file", u"Error writing to the file"}};
    }

    std::filesystem::path UserFile() const { return folder_.Path() / "i18n" / "location-en-US.dat"; }
    void WriteUserFile(std::string_view bytes) const { folder_.Write("i18n/location-en-US.dat", bytes); }

    testing_support::TempFolder folder_;
    testing_support::TempFolder installation_;
    foundation::ScriptedMessageBoxes boxes_;
};

}  // namespace observer::location_testing
