// Runs stopped half-way, as a killed or crashed installer leaves them: the process ends in the
// middle of its k-th write (half the bytes passed on), at its k-th close or just before its k-th
// rename, for every k the run reaches; then the same command is run again.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "migration/notemend/notemend.h"
#include "platform/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using notemend::FileOperations;
using notemend::OutputFile;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;

constexpr int kDied = 86;

// The real file system; the process ends at step `die_at` (never when 0).
class DyingFileOperations final : public FileOperations {
  public:
    explicit DyingFileOperations(int die_at) : die_at_(die_at) {}

    int Steps() const { return steps_; }

    platform::WholeFile Read(const std::string& path, size_t max_bytes) override {
        return real_.Read(path, max_bytes);
    }
    std::unique_ptr<OutputFile> CreateTemporary(const std::string& destination,
                                                const std::string& rights_of) override {
        auto file = real_.CreateTemporary(destination, rights_of);
        if (!file) return file;
        return std::make_unique<DyingOutputFile>(*this, std::move(file));
    }
    bool Rename(const std::string& from, const std::string& to) override {
        if (NextStepDies()) ::_exit(kDied);
        return real_.Rename(from, to);
    }
    bool Remove(const std::string& path) override { return real_.Remove(path); }
    bool IsSameFile(const std::string& a, const std::string& b) override { return real_.IsSameFile(a, b); }

  private:
    class DyingOutputFile final : public OutputFile {
      public:
        DyingOutputFile(DyingFileOperations& files, std::unique_ptr<OutputFile> real)
            : files_(files), real_(std::move(real)) {}
        const std::string& Path() const override { return real_->Path(); }
        bool Write(std::string_view bytes) override {
            if (files_.NextStepDies()) {
                real_->Write(bytes.substr(0, bytes.size() / 2));
                ::_exit(kDied);
            }
            return real_->Write(bytes);
        }
        bool Close() override {
            if (files_.NextStepDies()) ::_exit(kDied);
            return real_->Close();
        }

      private:
        DyingFileOperations& files_;
        std::unique_ptr<OutputFile> real_;
    };

    bool NextStepDies() { return ++steps_ == die_at_; }

    notemend::SystemFileOperations real_;
    int die_at_;
    int steps_ = 0;
};

// Long enough that some bytes reach the disk before the process ends.
const std::string kLong(10'000, 'L');
const std::string kOriginal =
    "NGC 7000@North America Nebula\r\nM31@Andromeda Galaxy\r\nno object\r\nM1@Crab\r\n" +
    std::string("M42@") + kLong + "\r\nM1@dup\r\nM13@Hercules";
const std::string kUpdate = "M1\nCrab\nCrab Nebula\nM42\n" + kLong + "\nOrion\nM45\n\nPleiades\n";
const std::string kMerged =
    "M1@Crab Nebula\nM13@Hercules\nM31@Andromeda Galaxy\nM42@Orion\nM45@Pleiades\n"
    "NGC 7000@North America Nebula\n";
const std::string kOlderBackup = "older version\n";

struct Folder {
    TempFolder folder;
    std::vector<std::string> args{(folder.Path() / "update.txt").string(),
                                  (folder.Path() / "notes.txt").string(),
                                  (folder.Path() / "notes.bak").string()};

    Folder() {
        folder.Write("update.txt", kUpdate);
        folder.Write("notes.txt", kOriginal);
        folder.Write("notes.bak", kOlderBackup);
    }
    std::string Read(const char* name) const { return ReadWholeFile(folder.Path() / name); }
    // The names left beside the three files: temporary files of a run that was stopped.
    std::set<std::string> Others() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            std::string name = entry.path().filename().string();
            if (name != "update.txt" && name != "notes.txt" && name != "notes.bak") names.insert(name);
        }
        return names;
    }
};

// Runs notemend in a child process that ends at step `die_at`; its exit status.
int RunInChild(const std::vector<std::string>& args, int die_at) {
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        DyingFileOperations files(die_at);
        std::ostringstream out, problems;
        ::_exit(notemend::RunNotemend(args, out, problems, files));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(NotemendInterrupted, RunAgainAfterAStopAtEveryStepLosesNothing) {
    int steps = 0;
    {
        Folder whole;
        DyingFileOperations counting(0);
        std::ostringstream out, problems;
        ASSERT_EQ(notemend::RunNotemend(whole.args, out, problems, counting), 0);
        EXPECT_EQ(whole.Read("notes.txt"), kMerged);
        EXPECT_EQ(whole.Read("notes.bak"), kOriginal);
        EXPECT_EQ(out.str(), "Oggetto M45 nuovo\n");
        steps = counting.Steps();
    }
    ASSERT_GT(steps, 20);
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE("stopped at step " + std::to_string(k) + " of " + std::to_string(steps));
        Folder run;
        ASSERT_EQ(RunInChild(run.args, k), kDied);
        // The target is never touched before the last rename; the backup is either the old one
        // or a whole copy of the target.
        EXPECT_EQ(run.Read("notes.txt"), kOriginal);
        std::string backup = run.Read("notes.bak");
        EXPECT_TRUE(backup == kOlderBackup || backup == kOriginal) << backup.size() << " bytes";
        std::set<std::string> left_over = run.Others();

        notemend::SystemFileOperations files;
        std::ostringstream out, problems;
        EXPECT_EQ(notemend::RunNotemend(run.args, out, problems, files), 0);
        EXPECT_EQ(run.Read("notes.txt"), kMerged);
        EXPECT_EQ(run.Read("notes.bak"), kOriginal);
        EXPECT_EQ(run.Others(), left_over);  // the second run leaves nothing of its own
    }
}

}  // namespace
