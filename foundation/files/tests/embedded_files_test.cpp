/*
 * Checks the container references "path::offset", which open a file positioned at an offset, and
 * the records written by EmbedFile and CopyFileIntoStream and read back by ExtractEmbeddedFile. A
 * record is a four-byte little-endian size field followed by that many bytes. The tests cover how
 * offsets are parsed, records placed one after another, an existing target kept unless overwriting
 * is asked for, sources too large for the size field, and damaged or truncated records that must
 * leave the target as it was.
 */
#include "foundation/files/embedded_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/testing/temp_folder.h"

namespace foundation {
namespace {

using namespace std::string_literals;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// The seed makes the bytes the same on every run; each draw gives its low byte.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Little-endian: 20000 is 0x4E20, giving the bytes 0x20, 0x4E, 0, 0.
std::string SizeField(uint32_t size) {
    std::string field(4, '\0');
    for (int i = 0; i < 4; ++i) field[static_cast<size_t>(i)] = static_cast<char>(size >> (8 * i));
    return field;
}

std::string ReadAll(std::FILE* file) {
    std::string out;
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) out.append(block, n);
    return out;
}

std::string ReadSome(std::FILE* file, size_t count) {
    std::string out(count, '\0');
    // Shrinks to the count actually read, which is shorter at end of file.
    out.resize(std::fread(out.data(), 1, count, file));
    return out;
}

TEST(OpenEmbeddedFile, ReferencesAndPlainPaths) {
    TempFolder folder;
    const std::string contents = RandomBytes(5000, 1);
    const std::string container = folder.Write("box.sit", contents).string();

    // A path without "::" opens the whole file at its start.
    FileHandle plain = OpenEmbeddedFile(container, "rb");
    ASSERT_TRUE(plain);
    EXPECT_EQ(ReadAll(plain.get()), contents);

    FileHandle at_4096 = OpenEmbeddedFile(container + "::4096", "rb");
    ASSERT_TRUE(at_4096);
    EXPECT_EQ(ReadAll(at_4096.get()), contents.substr(4096));

    // An empty, non-numeric or zero offset opens at byte 0, including "+0" after a space and "-0".
    for (const std::string offset : {"", "abc", "0", " +0", "-0"}) {
        FileHandle start = OpenEmbeddedFile(container + "::" + offset, "rb");
        ASSERT_TRUE(start) << "offset «" << offset << "»";
        EXPECT_EQ(ReadSome(start.get(), 3), contents.substr(0, 3)) << "offset «" << offset << "»";
    }
    // Leading spaces are skipped and text after the digits is ignored, so this reads from byte 12.
    FileHandle trailing_text = OpenEmbeddedFile(container + "::  12xyz", "rb");
    ASSERT_TRUE(trailing_text);
    EXPECT_EQ(ReadSome(trailing_text.get(), 2), contents.substr(12, 2));

    // Negative offsets, 2147483648 and larger values, and a missing container all give no handle.
    EXPECT_FALSE(OpenEmbeddedFile(container + "::-5", "rb"));
    EXPECT_FALSE(OpenEmbeddedFile(container + "::2147483648", "rb"));  // beyond 32 bits: refused
    EXPECT_FALSE(OpenEmbeddedFile(container + "::99999999999999999999", "rb"));
    EXPECT_FALSE(OpenEmbeddedFile((folder.Path() / "missing.sit").string() + "::4", "rb"));

    // 2147483647 is accepted even though the file has 5000 bytes; reading then hits end of file at
    // once.
    FileHandle past_end = OpenEmbeddedFile(container + "::2147483647", "rb");
    ASSERT_TRUE(past_end);
    EXPECT_EQ(std::fgetc(past_end.get()), EOF);
    EXPECT_TRUE(std::feof(past_end.get()));
}

TEST(OpenEmbeddedFile, SplitsAtTheLastSeparator) {
    TempFolder folder;
    // The name itself contains "::", so only the last separator is taken as the offset: file
    // "odd::name::1", offset 4.
    const std::string container = folder.Write("odd::name::1", "0123456789").string();
    FileHandle file = OpenEmbeddedFile(container + "::4", "rb");
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadAll(file.get()), "456789");
}

TEST(EmbeddedRecords, EmbedThenExtractIsByteIdentical) {
    TempFolder folder;
    // Sizes include zero, one, values either side of 8192, and a large odd size.
    const std::vector<size_t> sizes = {0, 1, 8191, 8192, 8193, 100003};
    const std::string container = (folder.Path() / "box.sit").string();
    std::vector<std::string> sources;
    {
        std::FILE* out = std::fopen(container.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        // A four-byte header in front of the records is why the reading starts at "::4".
        std::fputs("HEAD", out);
        for (size_t i = 0; i < sizes.size(); ++i) {
            sources.push_back(RandomBytes(sizes[i], static_cast<unsigned>(i + 10)));
            const std::string source =
                folder.Write("in" + std::to_string(i) + ".bin", sources.back()).string();
            ASSERT_TRUE(EmbedFile(source, out)) << "size " << sizes[i];
        }
        std::fclose(out);
    }
    // The records lie one after the other, each a size field and the bytes.
    std::string expected = "HEAD";
    for (const std::string& s : sources) expected += SizeField(static_cast<uint32_t>(s.size())) + s;
    ASSERT_EQ(ReadWholeFile(container), expected);

    FileHandle in = OpenEmbeddedFile(container + "::4", "rb");
    ASSERT_TRUE(in);
    long position = 4;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const fs::path target = folder.Path() / ("out" + std::to_string(i) + ".bin");
        ASSERT_TRUE(ExtractEmbeddedFile(in.get(), target.string(), false)) << "size " << sizes[i];
        position += 4 + static_cast<long>(sizes[i]);
        // Each extraction must leave the input just after its record: 4 bytes of size field plus
        // the content.
        EXPECT_EQ(std::ftell(in.get()), position) << "input left just after record " << i;
        EXPECT_TRUE(fs::is_regular_file(target));
        EXPECT_EQ(ReadWholeFile(target), sources[i]) << "size " << sizes[i];
    }
    EXPECT_EQ(std::fgetc(in.get()), EOF);

    // A reference to a record's content reads that content.
    FileHandle third = OpenEmbeddedFile(container + "::" + std::to_string(4 + 4 + 4 + 1 + 4), "rb");
    ASSERT_TRUE(third);
    EXPECT_EQ(ReadSome(third.get(), 8191), sources[2]);
}

TEST(EmbeddedRecords, OverwriteFalseLeavesAnExistingTargetAndTheInput) {
    TempFolder folder;
    const std::string container = folder.Write("box", SizeField(3) + "new").string();
    const fs::path target = folder.Write("target.png", "old bytes");
    FileHandle in = OpenEmbeddedFile(container, "rb");
    ASSERT_TRUE(in);
    // Without overwrite, an existing target makes extraction fail before anything is read: the
    // position stays 0.
    EXPECT_FALSE(ExtractEmbeddedFile(in.get(), target.string(), false));
    EXPECT_EQ(ReadWholeFile(target), "old bytes");
    EXPECT_EQ(std::ftell(in.get()), 0);
    EXPECT_TRUE(ExtractEmbeddedFile(in.get(), target.string(), true));
    EXPECT_EQ(ReadWholeFile(target), "new");
}

TEST(EmbeddedRecords, EmbedOfAMissingSourceWritesNothing) {
    TempFolder folder;
    const fs::path container = folder.Path() / "box";
    std::FILE* out = std::fopen(container.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(EmbedFile((folder.Path() / "missing.png").string(), out));
    // Neither a missing source nor a folder writes anything to the output, so the container stays
    // empty.
    EXPECT_FALSE(EmbedFile(folder.Path().string(), out));  // a folder is no file
    std::fclose(out);
    EXPECT_EQ(fs::file_size(container), 0u);

    std::ostringstream stream;
    EXPECT_FALSE(CopyFileIntoStream((folder.Path() / "missing.png").string(), stream));
    EXPECT_TRUE(stream.str().empty());
}

TEST(EmbeddedRecords, SourcesBeyondTheSizeFieldAreRefused) {
    TempFolder folder;
    const fs::path big = folder.Path() / "big.avi";
    {
        std::FILE* f = std::fopen(big.c_str(), "wb");
        std::fclose(f);
    }
    // 2^31 bytes is one more than the largest size 2147483647; the refusal happens before any byte
    // of the record is written.
    fs::resize_file(big, uint64_t{1} << 31);  // sparse: costs no disk space
    const fs::path container = folder.Path() / "box";
    std::FILE* out = std::fopen(container.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(EmbedFile(big.string(), out));
    std::fclose(out);
    EXPECT_EQ(fs::file_size(container), 0u);

    std::ostringstream stream;
    EXPECT_FALSE(CopyFileIntoStream(big.string(), stream));
    EXPECT_TRUE(stream.str().empty());
}

// A stream that accepts `capacity` bytes and then fails.
class LimitedBuffer : public std::streambuf {
  public:
    explicit LimitedBuffer(size_t capacity) : capacity_(capacity) {}
    std::string written;

  protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        // written never grows beyond capacity_, so the subtraction cannot wrap.
        size_t n = std::min(static_cast<size_t>(count), capacity_ - written.size());
        written.append(data, n);
        // A count below the requested one makes the ostream mark the write as failed.
        return static_cast<std::streamsize>(n);
    }
    int_type overflow(int_type ch) override {
        if (written.size() >= capacity_) return traits_type::eof();
        written += static_cast<char>(ch);
        return ch;
    }

  private:
    size_t capacity_;
};

TEST(EmbeddedRecords, CopyFileIntoStream) {
    TempFolder folder;
    const std::string data = RandomBytes(20000, 5);
    const std::string source = folder.Write("pic.jpg", data).string();

    std::ostringstream stream;
    ASSERT_TRUE(CopyFileIntoStream(source, stream));
    // The stream receives the same record layout as a container: size field, then data.
    EXPECT_EQ(stream.str(), SizeField(20000) + data);

    // 10000 bytes are accepted out of the 20004 of the record, so the copy must report failure.
    LimitedBuffer limited(10000);
    std::ostream failing(&limited);
    EXPECT_FALSE(CopyFileIntoStream(source, failing));
}

TEST(EmbeddedRecords, SizeZeroRecordConsumesOnlyTheSizeField) {
    TempFolder folder;
    const std::string container = folder.Write("box", SizeField(0) + "rest").string();
    FileHandle in = OpenEmbeddedFile(container, "rb");
    ASSERT_TRUE(in);
    const fs::path target = folder.Path() / "empty.txt";
    ASSERT_TRUE(ExtractEmbeddedFile(in.get(), target.string(), false));
    // A zero size consumes only the four-byte field and leaves "rest" unread.
    EXPECT_EQ(std::ftell(in.get()), 4);
    ASSERT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

// Names in `folder` other than those given: leftovers such as temporary files.
std::vector<std::string> OtherEntries(const fs::path& folder, const std::vector<std::string>& expected) {
    std::vector<std::string> others;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // Names not in `expected` are collected, so an empty result means no temporary file was
        // left behind.
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
    }
    return others;
}

TEST(EmbeddedRecords, TruncatedRecordLeavesTheTargetAsItWas) {
    TempFolder folder;
    const std::string content = RandomBytes(20000, 7);
    for (size_t kept :
         {size_t{0}, size_t{2}, size_t{4}, size_t{4 + 100}, size_t{4 + 8192}, size_t{4 + 19999}}) {
        const std::string record = (SizeField(20000) + content).substr(0, kept);
        // Overwrites "box" with the shorter record on each pass.
        const std::string container = folder.Write("box", record).string();
        for (bool target_exists : {false, true}) {
            const fs::path target = folder.Path() / "horizon.png";
            fs::remove(target);
            if (target_exists) folder.Write("horizon.png", "the old landscape");
            FileHandle in = OpenEmbeddedFile(container, "rb");
            ASSERT_TRUE(in);
            // Even with overwrite on, a truncated record must fail.
            EXPECT_FALSE(ExtractEmbeddedFile(in.get(), target.string(), true)) << kept << " bytes";
            if (target_exists) {
                EXPECT_EQ(ReadWholeFile(target), "the old landscape") << kept << " bytes";
            } else {
                EXPECT_FALSE(fs::exists(target)) << kept << " bytes";
            }
            EXPECT_EQ(OtherEntries(folder.Path(), {"box", "horizon.png"}), std::vector<std::string>{});
        }
    }
}

TEST(EmbeddedRecords, NegativeSizeIsADamagedRecord) {
    TempFolder folder;
    // An all-ones field is negative read as a signed 32-bit number; extraction fails and creates
    // no target.
    const std::string container = folder.Write("box", SizeField(0xFFFFFFFFu) + "xyz").string();
    FileHandle in = OpenEmbeddedFile(container, "rb");
    ASSERT_TRUE(in);
    const fs::path target = folder.Path() / "t";
    EXPECT_FALSE(ExtractEmbeddedFile(in.get(), target.string(), true));
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace foundation
