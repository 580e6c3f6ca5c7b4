// The two line formats of the program's text files: a key-value file loaded, saved and loaded
// again (nothing may be lost on the way), and every line read as comma-separated fields.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/common/strtoken.h"
#include "foundation/text/key_value_file.h"
#include "fuzz/support/fuzz_support.h"

namespace {

// Runs every tokenizing path on one line. Only the tokenizer's escape exception is expected; the
// loop stops after 64 tokens, or earlier when SkipBlanks reports nothing left.
void ReadCsvLine(const std::string& line) {
    try {
        foundation::CsvTokenizer tokenizer(line);
        for (int i = 0; i < 64 && tokenizer.SkipBlanks(); ++i) (void)tokenizer.NextToken();
    } catch (const foundation::string_tokenizer_escape::exception&) {
    }
    try {
        // The edit goes to a copy, so GetCsvField and SplitFields below still see the unchanged
        // line.
        std::string edited = line;
        foundation::SetCsvField(edited, "x,\"y\"", 2, false);
        (void)foundation::GetCsvField(line, 3);
    } catch (const foundation::string_tokenizer_escape::exception&) {
    }
    (void)foundation::SplitFields(line, ',', false, true);
    (void)foundation::SplitFields(line, ' ', true, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_support::Bytes input{data, size};
    const std::string path = fuzz_support::WriteProgramFile("dati/desc.txt", input).string();
    foundation::KeyValueFile first;
    if (first.Load(path)) {
        const std::string copy = (fuzz_support::ProgramFolder() / "dati/desc-saved.txt").string();
        if (!first.Save(copy)) std::abort();
        foundation::KeyValueFile second;
        // Any pair lost or changed by the save and the second load makes the run abort.
        if (!second.Load(copy) || second.AllPairs() != first.AllPairs()) {
            std::fprintf(stderr, "key-value pairs changed by a save and a load\n");
            std::abort();
        }
    }

    const std::string_view text = fuzz_support::AsText(input);
    size_t start = 0;
    // The `<=` test makes a text that ends in a newline, or an empty input, still give one final
    // empty line; `end + 1` then passes the size and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(start, end - start));
        std::string key, value;
        (void)foundation::ParseKeyValueLine(line, key, value);
        ReadCsvLine(line);
        start = end + 1;
    }
    return 0;
}
