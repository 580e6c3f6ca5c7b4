// fixture_sectors: writes the small test sector database (dati/sectors.hdr, the star files,
// dati/deepsky.tab, dati/sortdeep.tab) into a folder, so that the program or a headless render
// can be started on it, and lists where each object went.
//
//     fixture_sectors FOLDER

#include <exception>
#include <filesystem>
#include <iostream>

#include "catalogues/testing/fixture_database.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fixture_sectors FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        const auto database = catalogues_testing::WriteFixtureDatabase(folder);
        for (const auto& object : database.objects)
            std::cout << (object.kind == catalogues_testing::FixtureKind::kStar ? "star" : "deep-sky") << '\t'
                      << object.label << "\tsector " << object.sector << "\toffset " << object.offset
                      << "\tlevel " << object.level << "\tmagnitude " << object.magnitude << '\n';
    } catch (const std::exception& error) {
        std::cerr << "fixture_sectors: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
