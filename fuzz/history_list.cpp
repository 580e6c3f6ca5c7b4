// A history file ("gotohist.txt"): loaded into a list of 100, a new entry added, searched by a
// prefix and saved back when the list goes.

#include "foundation/text/history_list.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_support::WriteProgramFile("gotohist.txt", {data, size}).string();
    foundation::HistoryList list(100, path);
    list.Add("M 31");
    if (!list.Entries().empty())
        (void)foundation::StringsWithPrefix(list, list.Entries().front().substr(0, 2));
    return 0;
}
