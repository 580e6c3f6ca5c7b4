// Every arcsine of the program goes through SafeAsin, so an argument pushed just past +-1 by
// rounding gives +-pi/2 instead of a NaN. This walks the sources of the subsystem folders and
// fails on any other call of asin.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The one file allowed to call asin: where SafeAsin is defined.
constexpr const char* kSafeAsinFile = "foundation/geometry/numeric.h";

// Folders of the subsystems whose code must use SafeAsin.
const char* const kCheckedFolders[] = {"foundation",  "observer",    "solarsystem", "catalogues",
                                       "chart",       "raster",      "app",         "objectinfo",
                                       "minorbodies", "annotations", "telescope",   "presentation",
                                       "tools",       "settingsui",  "migration"};

// The text with comments, string and character literals blanked out (line breaks kept).
std::string WithoutCommentsAndLiterals(const std::string& text) {
    std::string out = text;
    enum { kCode, kLine, kBlock, kString, kChar } state = kCode;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
            case kCode:
                if (c == '/' && next == '/')
                    state = kLine;
                else if (c == '/' && next == '*')
                    state = kBlock;
                else if (c == '"')
                    state = kString;
                else if (c == '\'')
                    state = kChar;
                else
                    continue;
                break;
            case kLine:
                if (c == '\n') state = kCode;
                break;
            case kBlock:
                if (c == '*' && next == '/') {
                    out[i] = out[i + 1] = ' ';
                    ++i;
                    state = kCode;
                    continue;
                }
                break;
            case kString:
            case kChar:
                if (c == '\\') {
                    out[i] = ' ';
                    if (i + 1 < out.size() && text[i + 1] != '\n') out[++i] = ' ';
                    continue;
                }
                if ((state == kString && c == '"') || (state == kChar && c == '\'')) state = kCode;
                break;
        }
        if (c != '\n') out[i] = ' ';
    }
    return out;
}

// Line numbers (from 1) of the uses of asin, asinf or asinl in the code of `text`, with or
// without std::: calls, and also the address or a parenthesised name, which would call it too.
std::vector<int> AsinCallLines(const std::string& text) {
    const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const std::string code = WithoutCommentsAndLiterals(text);
    std::vector<int> lines;
    std::istringstream stream(code);
    std::string line;
    for (int number = 1; std::getline(stream, line); ++number) {
        for (size_t at = line.find("asin"); at != std::string::npos; at = line.find("asin", at + 1)) {
            size_t end = at + 4;
            if (end < line.size() && (line[end] == 'f' || line[end] == 'l')) ++end;
            const bool wordStart = at == 0 || !isWord(line[at - 1]);
            const bool wordEnd = end == line.size() || !isWord(line[end]);
            if (wordStart && wordEnd) {
                lines.push_back(number);
                break;
            }
        }
    }
    return lines;
}

TEST(AsinSourceCheck, FindsCallsAndOnlyCalls) {
    EXPECT_EQ(AsinCallLines("double a = asin(x);"), std::vector<int>{1});
    EXPECT_EQ(AsinCallLines("x;\ny = std::asin (v) + 1;"), std::vector<int>{2});
    EXPECT_EQ(AsinCallLines("float f = ::asinf(v);\nlong double l = asinl(w);"), (std::vector<int>{1, 2}));
    EXPECT_EQ(AsinCallLines("auto f = &std::asin;\ny = (asin)(v);"), (std::vector<int>{1, 2}));
    EXPECT_TRUE(AsinCallLines("SafeAsin(x); Asin(x); my_asin(x); asinh(x); casin(z);").empty());
    EXPECT_TRUE(AsinCallLines("// asin(x)\n/* std::asin(x)\n asin(y) */ \"asin(z)\" '\\''").empty());
    EXPECT_EQ(AsinCallLines("s = \"a\\\"\"; t = asin(x);"), std::vector<int>{1});
}

TEST(AsinSourceCheck, NoArcsineOutsideSafeAsin) {
    const char* source = std::getenv("NORVANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "NORVANE_SOURCE_DIR names the source tree (set by CTest)";
    const fs::path root(source);
    ASSERT_TRUE(fs::exists(root / kSafeAsinFile)) << root;
    int checked = 0;
    for (const char* folder : kCheckedFolders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& path = entry.path();
            const std::string ext = path.extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc")) {
                continue;
            }
            const std::string relative = fs::relative(path, root).generic_string();
            if (relative.find("/tests/") != std::string::npos || relative == kSafeAsinFile) continue;
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            for (int line : AsinCallLines(text.str())) {
                ADD_FAILURE() << relative << ":" << line << ": call SafeAsin instead of asin";
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
