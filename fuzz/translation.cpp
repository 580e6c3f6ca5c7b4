// A translation file: read with and without its check, loaded (refused formats replaced), its
// header and one entry read on their own, and a loaded value used as the format it stands for.

#include "foundation/text/translation.h"

#include <cstddef>
#include <cstdint>

#include "foundation/common/strtoken.h"
#include "foundation/text/utf_conversion.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_support::WriteProgramFile("i18n/norvane-xx.trnmap", {data, size}).string();
    for (bool verify : {false, true}) {
        if (auto pairs = foundation::ReadTranslationFile(path, verify)) {
            std::string stored;
            foundation::ComputeTranslationCheck(*pairs, stored);
        }
    }
    foundation::ReadLanguageName(path);
    foundation::ReadTranslationEntry(path, "40402$Error loading %s %d");

    foundation::SetTranslationStartValues();
    if (foundation::LoadTranslationFile(path, false)) {
        foundation::TranslationLoaded = true;
        // The only conversions a value may have are those of its key's English text.
        const std::string error = foundation::TranslateUtf8("40402$Error loading %s %d");
        (void)foundation::FormatString(error.c_str(), "dati/sat_sat.dat", 2);
        foundation::LanguageTag();
    }
    foundation::SetTranslationStartValues();
    return 0;
}
