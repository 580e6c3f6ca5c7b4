// End-to-end runs of the built notemend program, each in a fresh folder: exit code, standard
// output, the target's and the backup's bytes, and that nothing else is left behind.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "migration/testutil/line_ends.h"
#include "migration/testutil/run_program.h"
#include "platform/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using testutil::WithCrLf;

using Record = std::array<std::string, 3>;  // key, expected description, new description

// Each line of each record followed by LF; {{"a","1","2"}} gives "a\n1\n2\n", and an empty string
// becomes a line holding only its line feed.
std::string UpdateText(const std::vector<Record>& records) {
    std::string text;
    for (const Record& record : records) {
        for (const std::string& line : record) text += line + "\n";
    }
    return text;
}

// A run in its own folder with the usual three file names.
class RunFolder {
  public:
    // The program runs with this folder as its working folder, so these relative names are the
    // default arguments.
    static constexpr const char* kUpdate = "update.txt";
    static constexpr const char* kTarget = "notes.txt";
    static constexpr const char* kBackup = "notes.bak";

    void Write(const std::string& name, const std::string& bytes) { folder_.Write(name, bytes); }

    // `file_size_limit` is passed on to RunProgram; the write-failure test uses it to make the
    // program's writes fail.
    testutil::ProgramRun Start(const std::vector<std::string>& args,
                               std::optional<uint64_t> file_size_limit = std::nullopt) {
        return testutil::RunProgram(testutil::ProgramUnderTest(), args, folder_.Path(), file_size_limit);
    }
    testutil::ProgramRun Start(std::optional<uint64_t> file_size_limit = std::nullopt) {
        return Start({kUpdate, kTarget, kBackup}, file_size_limit);
    }

    std::string Read(const std::string& name) const { return ReadWholeFile(folder_.Path() / name); }
    bool Exists(const std::string& name) const { return fs::exists(folder_.Path() / name); }
    const fs::path& Path() const { return folder_.Path(); }

    // Every entry below the folder, links not followed.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder_.Path())) {
            // Names relative to the folder, so a listing compares directly with sets of bare names
            // such as kAllThree.
            names.insert(entry.path().lexically_relative(folder_.Path()).string());
        }
        return names;
    }

  private:
    TempFolder folder_;
};

// The listing after a run that leaves no temporary file behind.
const std::set<std::string> kAllThree{RunFolder::kUpdate, RunFolder::kTarget, RunFolder::kBackup};

// Every list has the wrong count; 7 is the exit code for bad arguments, checked before any file is
// read or created.
TEST(NotemendProgram, WrongArgumentCountPrintsUsageAndChangesNothing) {
    const std::vector<std::vector<std::string>> argument_lists{
        {}, {"update.txt", "notes.txt"}, {"update.txt", "notes.txt", "notes.bak", "extra"}};
    for (const auto& args : argument_lists) {
        SCOPED_TRACE(args.size());
        RunFolder run;
        run.Write(RunFolder::kUpdate, "a\n1\n2\n");
        run.Write(RunFolder::kTarget, "a@1\n");
        run.Write(RunFolder::kBackup, "old\n");
        auto result = run.Start(args);
        EXPECT_EQ(result.exit_code, 7);
        EXPECT_EQ(result.output,
                  "Utilizzo: NOTEMEND <file di update> <file da modificare> <file di backup>\n");
        EXPECT_EQ(run.Read(RunFolder::kUpdate), "a\n1\n2\n");
        EXPECT_EQ(run.Read(RunFolder::kTarget), "a@1\n");
        EXPECT_EQ(run.Read(RunFolder::kBackup), "old\n");
        EXPECT_EQ(run.Files(), kAllThree);
    }
}

// Out of key order, with a line without "@", M31 and m31 differing only in case, a repeated M1,
// and a last line without a line feed.
const std::string kGoldenDescriptions =
    "NGC 7000@North America Nebula\n"
    "M31@Andromeda Galaxy\n"
    "no object here\n"
    "M10@Globular cluster in Ophiuchus\n"
    "M1@Crab Nebula\n"
    "m31@lower-case twin\n"
    "M1@duplicate, dropped\n"
    "M42@Orion Nebula";

// M10's expected text does not match; M13 and Z 9 have no line and become new objects; m31 matches
// M31 ignoring case. After stable sorting: M1, M10, M13, m31, NGC 7000, Z 9.
const std::string kGoldenUpdate = UpdateText({
    {"M1", "Crab Nebula", "Crab Nebula (supernova remnant)"},
    {"M10", "wrong text", "X"},
    {"M13", "", "Great Globular Cluster in Hercules"},
    {"m31", "Andromeda Galaxy", "Andromeda Galaxy (M31)"},
    {"NGC 7000", "North America Nebula", "North America Nebula in Cygnus"},
    {"Z 9", "", "Appended object"},
});

// Sorting whole lines bytewise would put "M10@" before "M1@" and write M1 twice.
const std::string kGoldenTarget =
    "M1@Crab Nebula (supernova remnant)\n"
    "M10@Globular cluster in Ophiuchus\n"
    "M13@Great Globular Cluster in Hercules\n"
    "M31@Andromeda Galaxy (M31)\n"
    "m31@lower-case twin\n"
    "M42@Orion Nebula\n"
    "NGC 7000@North America Nebula in Cygnus\n"
    "Z 9@Appended object\n";

// Messages come in walk order: M10 at its line, M13 before the M31 line since "m13" sorts below
// "m31", Z 9 after the last line; matches print nothing.
const std::string kGoldenOutput =
    "Oggetto M10: descrizione non corrisponde\nOggetto M13 nuovo\nOggetto Z 9 nuovo\n";

// With CRLF the CRs are dropped on reading and the new file has LF ends only, while the backup
// keeps the input bytes unchanged.
TEST(NotemendProgram, GoldenRunWithLfAndCrLfLineEnds) {
    for (bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CRLF" : "LF");
        RunFolder run;
        std::string descriptions = crlf ? WithCrLf(kGoldenDescriptions) : kGoldenDescriptions;
        run.Write(RunFolder::kUpdate, crlf ? WithCrLf(kGoldenUpdate) : kGoldenUpdate);
        run.Write(RunFolder::kTarget, descriptions);
        auto result = run.Start();
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.output, kGoldenOutput);
        EXPECT_EQ(run.Read(RunFolder::kTarget), kGoldenTarget);
        EXPECT_EQ(run.Read(RunFolder::kBackup), descriptions);
        EXPECT_EQ(run.Files(), kAllThree);
    }
}

// One run's inputs with the expected new target and standard output; the backup is expected to
// equal `descriptions`.
struct Case {
    const char* name;
    std::string descriptions;
    std::string update;
    std::string target;
    std::string output;
};

// Every case must succeed, leave the previous target as the backup and leave exactly the three
// files; no backup exists beforehand.
void ExpectCase(const Case& c) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    run.Write(RunFolder::kUpdate, c.update);
    run.Write(RunFolder::kTarget, c.descriptions);
    auto result = run.Start();
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(run.Read(RunFolder::kTarget), c.target);
    EXPECT_EQ(run.Read(RunFolder::kBackup), c.descriptions);
    EXPECT_EQ(run.Files(), kAllThree);
}

TEST(NotemendProgram, EdgeCases) {
    // In the case test, "Key@upper" and "key@lower" tie on key, so whole lines decide: "key@l"
    // sorts before "key@u", the KEY record meets key@lower and reports a mismatch. An empty update
    // line reads as "\n", so it never equals an empty description, and as a replacement it writes
    // "a@" plus an extra blank line.
    const Case cases[] = {
        {"empty update file sorts, drops lines without @ and later duplicates",
         "b@2\nnothing\n\na@1\nb@again\n", "", "a@1\nb@2\n", ""},
        {"keys differing in case are both kept; a record matches the first in order",
         "Key@upper\nkey@lower\n", UpdateText({{"KEY", "upper", "new"}}), "key@lower\nKey@upper\n",
         "Oggetto KEY: descrizione non corrisponde\n"},
        {"expected description differing by case does not match", "a@Text\n",
         UpdateText({{"a", "text", "new"}}), "a@Text\n", "Oggetto a: descrizione non corrisponde\n"},
        {"records after the last line are appended", "a@1\n", UpdateText({{"b", "", "B"}, {"c", "", "C"}}),
         "a@1\nb@B\nc@C\n", "Oggetto b nuovo\nOggetto c nuovo\n"},
        {"an empty expected description matches no description, not even an empty one", "a@\n",
         UpdateText({{"a", "", "new"}}), "a@\n", "Oggetto a: descrizione non corrisponde\n"},
        {"an empty new description is a lone line feed", "a@1\n", UpdateText({{"a", "1", ""}, {"b", "", ""}}),
         "a@\n\nb@\n\n", "Oggetto b nuovo\n"},
    };
    for (const Case& c : cases) ExpectCase(c);
}

// k00000 to k69999 sort after "big" because 'b' is below 'k', so the expected target lists big
// first and then the new keys in numeric order.
TEST(NotemendProgram, Mends) {
    std::string big_old(300'000, 'x');
    std::string big_new(300'000, 'y');
    std::vector<Record> many{{"big", big_old, big_new}};
    std::string many_target = "big@" + big_new + "\n";
    std::string many_output;
    for (int i = 0; i < 70'000; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%05d", i);
        many.push_back({key, "", "v"});
        many_target += std::string(key) + "@v\n";
        many_output += "Oggetto " + std::string(key) + " nuovo\n";
    }
    // Out-of-order records are sorted, a before b, before the walk; a final "A" without a line
    // feed still completes its record.
    const Case cases[] = {
        {"records out of order still meet their lines", "a@1\nb@2\n",
         UpdateText({{"b", "2", "B"}, {"a", "1", "A"}}), "a@A\nb@B\n", ""},
        {"a last record without its line feed is applied", "a@1\n", "a\n1\nA", "a@A\n", ""},
        {"long lines and many records are read whole", "big@" + big_old + "\n", UpdateText(many), many_target,
         many_output},
    };
    for (const Case& c : cases) ExpectCase(c);
}

// The update file is read first, so its absence stops the run before any temporary or backup is
// made.
TEST(NotemendProgram, MissingUpdateFileChangesNothing) {
    RunFolder run;
    run.Write(RunFolder::kTarget, "a@1\n");
    auto result = run.Start();
    EXPECT_EQ(result.exit_code, 7);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(run.Read(RunFolder::kTarget), "a@1\n");
    EXPECT_EQ(run.Files(), std::set<std::string>{RunFolder::kTarget});
}

// Exit 2: reading the target fails before any temporary exists, so the old backup stays.
TEST(NotemendProgram, MissingTargetLeavesTheBackupAlone) {
    RunFolder run;
    run.Write(RunFolder::kUpdate, "a\n1\n2\n");
    run.Write(RunFolder::kBackup, "old\n");
    auto result = run.Start();
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(run.Read(RunFolder::kBackup), "old\n");
    EXPECT_EQ(run.Files(), (std::set<std::string>{RunFolder::kUpdate, RunFolder::kBackup}));
}

// The new contents are already in a temporary when the backup's temporary cannot be made in the
// missing folder; exit 3, and the listing shows the first temporary was removed.
TEST(NotemendProgram, BackupInAMissingFolderFailsWithTheTargetUnchanged) {
    RunFolder run;
    run.Write(RunFolder::kUpdate, "a\n1\n2\n");
    run.Write(RunFolder::kTarget, "a@1\n");
    auto result = run.Start({RunFolder::kUpdate, RunFolder::kTarget, "missing/notes.bak"});
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(run.Read(RunFolder::kTarget), "a@1\n");
    EXPECT_EQ(run.Files(), (std::set<std::string>{RunFolder::kUpdate, RunFolder::kTarget}));
}

TEST(NotemendProgram, BackupNamingTheTargetItselfDeletesNothing) {
    // Three spellings of one file, the last through a symlink from the folder to itself; each is
    // caught as the same file with exit 3 before any temporary is made.
    for (const char* backup : {"notes.txt", "./notes.txt", "link/notes.txt"}) {
        SCOPED_TRACE(backup);
        RunFolder run;
        run.Write(RunFolder::kUpdate, "a\n1\n2\n");
        run.Write(RunFolder::kTarget, "a@1\n");
        // The folder listing does not recurse through this link, so it shows up as the single
        // entry "link".
        fs::create_directory_symlink(run.Path(), run.Path() / "link");
        auto result = run.Start({RunFolder::kUpdate, RunFolder::kTarget, backup});
        EXPECT_EQ(result.exit_code, 3);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(run.Read(RunFolder::kTarget), "a@1\n");
        EXPECT_EQ(run.Files(), (std::set<std::string>{RunFolder::kUpdate, RunFolder::kTarget, "link"}));
    }
}

// The record replaces description "1" with "2"; the older backup gives way to the target's
// previous bytes.
TEST(NotemendProgram, AnExistingBackupIsReplacedOnSuccess) {
    RunFolder run;
    run.Write(RunFolder::kUpdate, "a\n1\n2\n");
    run.Write(RunFolder::kTarget, "a@1\n");
    run.Write(RunFolder::kBackup, "older version\n");
    auto result = run.Start();
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(run.Read(RunFolder::kTarget), "a@2\n");
    EXPECT_EQ(run.Read(RunFolder::kBackup), "a@1\n");
    EXPECT_EQ(run.Files(), kAllThree);
}

TEST(NotemendProgram, WriteFailureRestoresTheTarget) {
    std::string large;
    // 20000 lines of 22 bytes, about 440000 bytes, far over the 4096-byte limit, so a write fails
    // while the new contents are streamed out.
    for (int i = 0; i < 20'000; ++i) large += "key" + std::to_string(100'000 + i) + "@description\n";
    struct Failure {
        const char* name;
        std::string descriptions;
        uint64_t limit;
    };
    // The second case's 8 bytes fit in the stdio buffer, so its failure first appears at the flush
    // in Close; in both cases the backup is untouched, since it is made only after the new
    // contents close.
    const Failure failures[] = {
        {"while writing", large, 4096},
        {"only at close, from the buffer", "a@1\nb@2\n", 3},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        RunFolder run;
        run.Write(RunFolder::kUpdate, "");
        run.Write(RunFolder::kTarget, failure.descriptions);
        run.Write(RunFolder::kBackup, "older version\n");
        auto result = run.Start(failure.limit);
        EXPECT_EQ(result.exit_code, 7);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(run.Read(RunFolder::kTarget), failure.descriptions);
        EXPECT_EQ(run.Read(RunFolder::kBackup), "older version\n");
        EXPECT_EQ(run.Files(), kAllThree);
    }
}

// Each of the three names in turn replaced by what is not a regular file; the file that reads
// with an error is the kernel's, which fails its first read.
TEST(NotemendProgram, InputThatIsNotARegularFileIsRefusedWithNothingRenamed) {
    enum class Kind { kFolder, kFifo, kReadError };
    struct Refusal {
        const char* role;
        Kind kind;
        int code;
    };
    // The backup is never read, so only a folder in its place is tried: renaming the copy over
    // that folder fails with exit 3.
    const Refusal cases[] = {
        {RunFolder::kUpdate, Kind::kFolder, 7},    {RunFolder::kUpdate, Kind::kFifo, 7},
        {RunFolder::kUpdate, Kind::kReadError, 7}, {RunFolder::kTarget, Kind::kFolder, 2},
        {RunFolder::kTarget, Kind::kFifo, 2},      {RunFolder::kTarget, Kind::kReadError, 2},
        {RunFolder::kBackup, Kind::kFolder, 3},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " kind " + std::to_string(static_cast<int>(c.kind)));
        RunFolder run;
        std::vector<std::string> args{RunFolder::kUpdate, RunFolder::kTarget, RunFolder::kBackup};
        // By reference, so the read-error case can swap its argument for another path.
        for (std::string& arg : args) {
            if (arg != c.role) {
                run.Write(arg, arg == RunFolder::kUpdate   ? "a\n1\n2\n"
                               : arg == RunFolder::kTarget ? "a@1\n"
                                                           : "old\n");
            } else if (c.kind == Kind::kFolder) {
                fs::create_directory(run.Path() / arg);
            } else if (c.kind == Kind::kFifo) {
                ASSERT_EQ(::mkfifo((run.Path() / arg).c_str(), 0600), 0);
            } else {
                arg = "/proc/self/mem";
            }
        }
        // Taken after setup, so the check is that the run leaves no new or missing entries.
        std::set<std::string> before = run.Files();
        auto result = run.Start(args);
        EXPECT_EQ(result.exit_code, c.code);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(run.Files(), before);
        // Contents are checked only for the names the test wrote as regular files.
        if (c.role != RunFolder::kTarget) {
            EXPECT_EQ(run.Read(RunFolder::kTarget), "a@1\n");
        }
        if (c.role != RunFolder::kBackup) {
            EXPECT_EQ(run.Read(RunFolder::kBackup), "old\n");
        }
    }
}

TEST(NotemendProgram, NewFileAndBackupKeepTheAccessRightsOfTheTarget) {
    RunFolder run;
    run.Write(RunFolder::kUpdate, "a\n1\n2\n");
    run.Write(RunFolder::kTarget, "a@1\n");
    // 0644 differs from the 0600 that mkostemp gives, so both files must have been given the
    // target's rights explicitly, the backup too since its temporary takes its rights from the
    // target.
    fs::permissions(run.Path() / RunFolder::kTarget, fs::perms::owner_read | fs::perms::owner_write |
                                                         fs::perms::group_read | fs::perms::others_read);
    auto result = run.Start();
    EXPECT_EQ(result.exit_code, 0);
    for (const char* name : {RunFolder::kTarget, RunFolder::kBackup}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(
            fs::status(run.Path() / name).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    }
}

}  // namespace
