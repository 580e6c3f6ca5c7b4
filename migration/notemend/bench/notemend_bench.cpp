// RunNotemend on generated files held in memory: the work should grow as n log n.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "migration/notemend/notemend.h"

namespace {

using notemend::OutputFile;

// A file system held in a map, so the timed run measures the merge rather than the disk.
class MemoryFileOperations final : public notemend::FileOperations {
  public:
    // Each path maps to its whole contents; temporaries, renames and removals all act on this map.
    std::map<std::string, std::string> files;

    // Mirrors the real read's outcomes: Missing for an unknown path, TooLarge when the stored
    // string exceeds `max_bytes`, otherwise a copy of the bytes.
    platform::WholeFile Read(const std::string& path, size_t max_bytes) override {
        platform::WholeFile file;
        auto it = files.find(path);
        if (it == files.end()) {
            file.error = platform::FileReadError::Missing;
        } else if (it->second.size() > max_bytes) {
            file.error = platform::FileReadError::TooLarge;
        } else {
            file.bytes.assign(it->second.begin(), it->second.end());
        }
        return file;
    }
    std::unique_ptr<OutputFile> CreateTemporary(const std::string& destination, const std::string&) override {
        // The counter makes each name fresh; the output file appends straight into the map entry
        // that files[name] creates, and the requested rights are ignored.
        std::string name = destination + ".tmp" + std::to_string(next_++);
        return std::make_unique<notemend::StringOutputFile>(files[name], name);
    }
    // Moves the bytes to the new key, replacing any existing `to`; fails only when `from` is
    // absent.
    bool Rename(const std::string& from, const std::string& to) override {
        auto it = files.find(from);
        if (it == files.end()) return false;
        std::string bytes = std::move(it->second);
        files.erase(it);
        files[to] = std::move(bytes);
        return true;
    }
    bool Remove(const std::string& path) override { return files.erase(path) > 0; }
    bool IsSameFile(const std::string& a, const std::string& b) override {
        // With no links or aliases here, two names are one file only when they are equal and
        // present.
        return a == b && files.count(a) > 0;
    }

  private:
    int next_ = 0;
};

// `lines` descriptions in a scrambled order, and records updating every tenth of them.
void MakeInputs(int64_t lines, std::string& descriptions, std::string& update) {
    char key[32];
    for (int64_t i = 0; i < lines; ++i) {
        // 7919 is prime and divides neither benchmark size, so k runs over 0 to lines-1 once each
        // in a scattered order; for 200000 lines, i = 1 gives 7919 and i = 2 gives 15838.
        int64_t k = (i * 7919) % lines;
        // Zero padding to seven digits makes the key order match the numeric order.
        std::snprintf(key, sizeof key, "NGC %07lld", static_cast<long long>(k));
        descriptions += std::string(key) + "@Object number " + std::to_string(k) + "\n";
    }
    for (int64_t k = 0; k < lines; k += 10) {
        // Lower-case "ngc" still meets the "NGC" lines because keys compare ignoring case, and the
        // expected text equals the line's description, so every tenth object is replaced.
        std::snprintf(key, sizeof key, "ngc %07lld", static_cast<long long>(k));
        update += std::string(key) + "\nObject number " + std::to_string(k) + "\nUpdated object\n";
    }
}

void BM_RunNotemend(benchmark::State& state) {
    std::string descriptions, update;
    MakeInputs(state.range(0), descriptions, update);
    const std::vector<std::string> args{"update.txt", "notes.txt", "notes.bak"};
    for (auto _ : state) {
        // Building the inputs with the clock paused leaves only RunNotemend in the measurement.
        state.PauseTiming();
        MemoryFileOperations files;
        files.files["update.txt"] = update;
        files.files["notes.txt"] = descriptions;
        std::ostringstream out;
        state.ResumeTiming();
        int code = notemend::RunNotemend(args, out, out, files);
        // A failed run is marked as an error instead of reporting a time for work that stopped
        // early.
        if (code != 0) state.SkipWithError("notemend failed");
        benchmark::DoNotOptimize(files.files);
    }
}
// Two sizes a factor of two apart: with n log n growth the larger takes a little more than twice
// as long.
BENCHMARK(BM_RunNotemend)->Arg(200'000)->Arg(400'000)->Unit(benchmark::kMillisecond);

}  // namespace
