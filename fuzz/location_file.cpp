// The location file: decoded from memory, written back and decoded again (the records must come
// back as they were), and loaded as the program's location list.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/text/translation.h"
#include "fuzz/support/fuzz_support.h"
#include "observer/location/location_list.h"
#include "observer/location/location_record.h"

namespace {

// Field by field, the coordinates as bits (a NaN read must be written back the same).
bool SameRecords(const std::vector<observer::Tsite>& a, const std::vector<observer::Tsite>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const observer::Tsite &x = a[i], &y = b[i];
        if (x.name != y.name || std::memcmp(&x.latitude, &y.latitude, 8) != 0 ||
            std::memcmp(&x.longitude, &y.longitude, 8) != 0 || std::memcmp(&x.height, &y.height, 8) != 0 ||
            x.homeBody != y.homeBody || x.zone != y.zone || x.absolute != y.absolute ||
            x.reserved != y.reserved)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_support::Bytes input{data, size};
    const observer::DecodedLocationFile decoded = observer::DecodeLocationFile(std::as_bytes(input));
    const std::string encoded = observer::EncodeLocationFile(decoded.records);
    const observer::DecodedLocationFile again =
        observer::DecodeLocationFile(std::as_bytes(std::span(encoded)));
    if (!again.complete || !SameRecords(decoded.records, again.records)) {
        std::fprintf(stderr, "the location records changed when written back\n");
        std::abort();
    }

    // The list reads "i18n/location-<language tag>.dat".
    foundation::SetTranslationStartValues();
    foundation::TranslationMap["Langid---"] = u"en";
    foundation::TranslationLoaded = true;
    fuzz_support::WriteProgramFile("i18n/location-en.dat", input);
    observer::SetLocationStartValues();
    observer::LoadLocationList();
    for (size_t i = 0; i < observer::LocationList.size() && i < 8; ++i)
        (void)observer::FindLocationByName(observer::LocationList[i].name);
    observer::SetLocationStartValues();
    foundation::SetTranslationStartValues();
    return 0;
}
