// Loading a translation file and looking a text up.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "foundation/text/translation.h"
#include "platform/files/paths.h"

namespace {

namespace fs = std::filesystem;

// The English file the build placed beside the executables; a file of as many pairs when this
// build has none.
std::string EnglishFile() {
    // The installed copy sits in the i18n folder under the installation folder; it is used only
    // when that folder is known and the file is there.
    fs::path installed = platform::InstallationFolder() / "i18n" / "norvane-en-US.trnmap";
    if (!platform::InstallationFolder().empty() && fs::exists(installed)) return installed.string();
    // The substitute file is built once per process by a static initializer. Ids 40000 to 43999
    // give 4000 pairs; id 40000, for example, gives the key "40000$Text number 40000" and the
    // value "Text number 40000".
    static const std::string made = [] {
        foundation::Utf8TranslationPairs pairs;
        for (int id = 40000; id < 44000; ++id)
            pairs[std::to_string(id) + "$Text number " + std::to_string(id)] =
                "Text number " + std::to_string(id);
        fs::path path = fs::temp_directory_path() / "norvane-bench-en-US.trnmap";
        foundation::WriteTranslationFile(path.string(), "English", pairs);
        return path.string();
    }();
    return made;
}

void LoadEnglishFile(benchmark::State& state) {
    const std::string path = EnglishFile();
    // Each iteration reloads the whole file.
    for (auto _ : state) benchmark::DoNotOptimize(foundation::LoadTranslationFile(path, true));
    // The counter reports the size of TranslationMap after the last load.
    state.counters["pairs"] = static_cast<double>(foundation::TranslationMap.size());
}
BENCHMARK(LoadEnglishFile)->Unit(benchmark::kMillisecond);

void TranslateUtf8OfAPresentKey(benchmark::State& state) {
    foundation::LoadTranslationFile(EnglishFile(), true);
    // The flag is set by hand after the load, so the lookups below run with TranslationLoaded on.
    foundation::TranslationLoaded = true;
    // The key comes from the map itself (the last one in key order), so every lookup hits a
    // present key.
    const std::string key = foundation::TranslationMap.rbegin()->first;
    for (auto _ : state) benchmark::DoNotOptimize(foundation::TranslateUtf8(key));
}
BENCHMARK(TranslateUtf8OfAPresentKey);

}  // namespace
