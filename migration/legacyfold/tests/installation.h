#pragma once
// Fixtures for the legacyfold tests: the bytes of the old and new files, and an installation
// folder in which the built program runs.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "migration/testutil/line_ends.h"
#include "migration/testutil/run_program.h"
#include "platform/testing/temp_folder.h"

namespace legacyfold_test {

inline std::string Int32Bytes(int32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    return std::string(bytes, 4);
}

inline std::string DoubleBytes(double value) {
    char bytes[8];
    std::memcpy(bytes, &value, 8);
    return std::string(bytes, 8);
}

struct Place {
    std::string name;
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
    std::string four = std::string("\x03\x00\x00\x00", 4);  // body, zone, absolute, reserved
};

// The record of a place after its count: name, NUL, three values, four bytes.
inline std::string PlaceBytes(const Place& place) {
    return place.name + std::string(1, '\0') + DoubleBytes(place.latitude) + DoubleBytes(place.longitude) +
           DoubleBytes(place.height) + place.four;
}

// A location file with the count N = places + 1.
inline std::string LocationFile(const std::vector<Place>& places) {
    std::string bytes = Int32Bytes(static_cast<int32_t>(places.size() + 1));
    for (const Place& place : places) bytes += PlaceBytes(place);
    return bytes;
}

struct Item {
    std::string name;
    double a = 0.0;
    double b = 0.0;
};

inline std::string ItemBytes(const Item& item) {
    return item.name + std::string(1, '\0') + DoubleBytes(item.a) + DoubleBytes(item.b);
}

// An old equipment file; the count at its head is not used.
inline std::string EquipmentFile(int32_t count, const std::vector<Item>& items) {
    std::string bytes = Int32Bytes(count);
    for (const Item& item : items) bytes += ItemBytes(item);
    return bytes;
}

// An installation folder: dati/, temp/, i18n/ and whatever a test writes there.
class Installation {
  public:
    Installation() {
        for (const char* folder : {"dati", "temp", "i18n"})
            std::filesystem::create_directory(Path() / folder);
    }

    void Write(const std::string& name, const std::string& bytes) const { folder_.Write(name, bytes); }
    void Remove(const std::string& name) const { std::filesystem::remove(Path() / name); }
    std::string Read(const std::string& name) const { return testing_support::ReadWholeFile(Path() / name); }

    testutil::ProgramRun Run(const std::vector<std::string>& args,
                             std::optional<uint64_t> file_size_limit = std::nullopt) const {
        return testutil::RunProgram(testutil::ProgramUnderTest(), args, Path(), file_size_limit);
    }

    // Every file and folder below the installation with its bytes (folders and FIFOs: empty;
    // links: where they point).
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Path())) {
            const std::string name = entry.path().lexically_relative(Path()).string();
            if (entry.is_symlink()) {
                files[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
            } else {
                files[name] = entry.is_regular_file() ? Read(name) : std::string();
            }
        }
        return files;
    }

    const std::filesystem::path& Path() const { return folder_.Path(); }

  private:
    testing_support::TempFolder folder_;
};

}  // namespace legacyfold_test
