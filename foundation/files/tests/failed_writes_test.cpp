// Writes that fail midway or cannot start must leave the old file exactly as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/files/embedded_files.h"
#include "foundation/files/utf8_files.h"
#include "foundation/text/history_list.h"
#include "platform/testing/read_only_folder.h"
#include "platform/testing/temp_folder.h"

namespace foundation {
namespace {

using testing_support::ReadOnlyFolder;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// The fixed seed gives the same content on every run.
std::string RandomBytes(size_t size) {
    std::mt19937 random(99);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string Record(const std::string& content) {
    std::string out(4, '\0');
    // Same layout as the embedded records: 100000 is 0x186A0, giving the bytes 0xA0, 0x86, 0x01,
    // 0x00 before the content.
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(content.size() >> (8 * i));
    return out + content;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    // Sorted, so two listings compare equal regardless of directory iteration order.
    std::sort(names.begin(), names.end());
    return names;
}

// Lets files grow to `limit` bytes only, so a longer write fails with EFBIG.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        // SIGXFSZ is ignored before the limit is lowered, so a write beyond the limit fails with
        // EFBIG instead of ending the test process.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        // The saved limit is restored before the old handler, so no write runs with the old
        // handler and the lowered limit.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};

class FailedWrites : public ::testing::Test {
  protected:
    void SetUp() override {
        // 100000 bytes is well beyond the 20000-byte limit of the midway test.
        content_ = RandomBytes(100000);
        container_ = folder_.Write("box.sit", Record(content_)).string();
        source_ = folder_.Write("big.png", content_).string();
        fs::create_directories(target_folder_);
    }

    // Runs the three writers onto existing and missing targets in `target_folder_` and checks
    // that each failed and left the folder as it was.
    void ExpectEveryWriterFailsCleanly(const std::function<std::unique_ptr<void, void (*)(void*)>()>& fault) {
        folder_.Write("out/existing.png", "old png");
        folder_.Write("out/gotohist.txt", "M31\nM42\n");
        const std::vector<std::string> before = Names(target_folder_);
        const std::string existing = (target_folder_ / "existing.png").string();
        const std::string missing = (target_folder_ / "missing.png").string();
        const std::string history_path = (target_folder_ / "gotohist.txt").string();
        {
            // The list reads the two lines already in the file, as the expected entries show; it
            // is set up before the fault starts so loading works.
            auto history = std::make_unique<HistoryList>(100, history_path);
            // A 50000-byte entry makes the history save longer than the file-size limit as well.
            history->Add(std::string(50000, 'x'));
            auto guard = fault();
            for (const std::string& target : {existing, missing}) {
                FileHandle in = OpenEmbeddedFile(container_, "rb");
                ASSERT_TRUE(in);
                EXPECT_FALSE(ExtractEmbeddedFile(in.get(), target, true)) << target;
                EXPECT_FALSE(CopyFileContents(source_, target, true)) << target;
                // CopyFileUtf8 reports failure as 0.
                EXPECT_EQ(CopyFileUtf8(source_, target, false), 0) << target;
            }
            // The failed save must keep the entries in memory, the loaded ones and the new one.
            EXPECT_FALSE(history->Save(history_path));
            const std::vector<std::string> expected = {"M31", "M42", std::string(50000, 'x')};
            EXPECT_EQ(history->Entries(), expected);
            // guard is declared after history, so at the end of the block it would be destroyed
            // first; resetting here makes the destructor's save run under the fault.
            history.reset();  // its own save fails too while the fault lasts
        }
        EXPECT_EQ(ReadWholeFile(existing), "old png");
        EXPECT_FALSE(fs::exists(missing));
        EXPECT_EQ(ReadWholeFile(history_path), "M31\nM42\n");
        // The same sorted names as before show that no temporary file was left in the folder.
        EXPECT_EQ(Names(target_folder_), before);
    }

    TempFolder folder_;
    fs::path target_folder_ = folder_.Path() / "out";
    std::string content_;
    std::string container_;
    std::string source_;
};

TEST_F(FailedWrites, ReadOnlyFolder) {
    ExpectEveryWriterFailsCleanly([this] {
        auto* guard = new ReadOnlyFolder(target_folder_);
        // If the permission change did not take effect, the writers could succeed, so this is
        // reported.
        EXPECT_TRUE(guard->Effective()) << "the folder is still writable";
        // The void pointer with a deleter lets both kinds of guard be returned through the one
        // type that ExpectEveryWriterFailsCleanly expects.
        return std::unique_ptr<void, void (*)(void*)>(
            guard, [](void* p) { delete static_cast<ReadOnlyFolder*>(p); });
    });
}

TEST_F(FailedWrites, WriteFailingMidway) {
    ExpectEveryWriterFailsCleanly([] {
        // 20000 bytes lets each writer start and then fail partway through its 100000-byte or
        // 50000-byte write.
        return std::unique_ptr<void, void (*)(void*)>(new FileSizeLimit(20000),
                                                      [](void* p) { delete static_cast<FileSizeLimit*>(p); });
    });
}

}  // namespace
}  // namespace foundation
