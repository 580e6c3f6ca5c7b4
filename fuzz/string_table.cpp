// The string table's texts as a translation gives them: an entry fetched by any index, its key
// given a translated value (the rest of the input), the value checked as the loader checks it,
// and the text used as the format the program uses it for.

#include "foundation/text/string_table.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/common/strtoken.h"
#include "foundation/text/translation.h"
#include "foundation/text/utf_conversion.h"
#include "fuzz/support/fuzz_support.h"

#pragma clang diagnostic ignored "-Wformat-nonliteral"
#pragma clang diagnostic ignored "-Wformat-security"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Bytes input{data, size};
    const auto index = static_cast<int32_t>(fuzz_support::TakeUint32(input));
    (void)foundation::GetTableString(index);
    // The same index brought into the table, so that the value meets a real key.
    const int32_t count = foundation::TheStringTableCache().count;
    const std::string entry =
        foundation::GetTableString(static_cast<int32_t>(static_cast<uint32_t>(index) % count));
    if (entry.empty()) return 0;

    foundation::TranslationPairs pairs;
    pairs[entry] = foundation::Utf8ToWide(std::string(fuzz_support::AsText(input)));
    foundation::ReplaceRefusedFormats(pairs);
    foundation::SetTranslationStartValues();
    foundation::TranslationMap = std::move(pairs);
    foundation::TranslationLoaded = true;
    const std::string text = foundation::TranslateUtf8(entry);

    const auto conversions = foundation::PrintfConversions(foundation::EnglishTextOfKey(entry));
    if (!conversions) return 0;
    using List = std::vector<std::string>;
    if (conversions->empty()) {
        (void)foundation::FormatString("%s", text.c_str());
        (void)foundation::FormatString(text.c_str());
    } else if (*conversions == List{"s", "d"}) {
        (void)foundation::FormatString(text.c_str(), "sat_sat.dat", 3);
    } else if (*conversions == List{"d", "d"}) {
        (void)foundation::FormatString(text.c_str(), 40402, -7);
    }
    foundation::SetTranslationStartValues();
    return 0;
}
