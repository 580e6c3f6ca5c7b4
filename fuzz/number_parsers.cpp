// The texts the user types for numbers, durations, lengths and angles: each parser on the same
// text, and what it read written back in its own form, under a point or a comma locale.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/text/duration.h"
#include "foundation/text/translation.h"
#include "foundation/text/utf_conversion.h"
#include "foundation/units/locale_texts.h"
#include "foundation/units/number_format.h"
#include "foundation/units/sexagesimal.h"
#include "foundation/units/testing/unit_translation.h"
#include "foundation/units/unit_sets.h"
#include "fuzz/support/fuzz_support.h"

namespace {

// The English unit texts.
void LoadUnitTranslation() {
    // The lambda runs once per process, as the static's initialiser, so the translation map, the
    // unit sets and the angle texts are built a single time and shared by every input; later calls
    // only read `loaded`.
    static const bool loaded = [] {
        foundation::SetTranslationStartValues();
        for (const auto& [key, value] : foundation::units_testing::FixtureUnitTranslation()) {
            foundation::TranslationMap[key] = foundation::Utf8ToWide(value);
        }
        foundation::TranslationLoaded = true;
        foundation::InitUnitSets();
        foundation::LoadAngleUnitTexts();
        return true;
    }();
    (void)loaded;
}

// Every input sets all four values again, because the previous input may have left the other
// locale; the comma locale swaps the two separators of the point locale.
void UseLocale(bool comma) {
    foundation::DecimalSeparator = comma ? "," : ".";
    foundation::ThousandSeparator = comma ? "." : ",";
    foundation::PositiveSign = "+";
    foundation::NegativeSign = "-";
    foundation::LocaleFormatLoaded = true;
}

// Ten flag sets; the input picks one with bits 2 and up of its first byte, so consecutive choices
// fall on different sets.
constexpr uint32_t kSexagesimalFlags[] = {
    foundation::kSexaDegrees | foundation::kSexaPlusSign,
    foundation::kSexaHours | foundation::kSexaWrapPositive,
    foundation::kSexaHoursSeparated,
    foundation::kSexaRadians,
    foundation::kSexaDegrees | foundation::kSexaEastWest | foundation::kSexaClampHalf,
    foundation::kSexaDegrees | foundation::kSexaNorthSouth | foundation::kSexaClampQuarter,
    foundation::kSexaFieldOfView,
    foundation::kSexaSizeFilter,
    foundation::kSexaAngularSize,
    foundation::kSexaDegrees | foundation::kSexaSpacing | foundation::kSexaWrapSigned,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadUnitTranslation();
    fuzz_support::Bytes input{data, size};
    const uint8_t choice = fuzz_support::TakeUint8(input);
    // The first byte is shared: bit 0 picks the locale, bit 1 the step option, bits 2 and up the
    // flag set, bits 4 and up the part argument. For example, 0x2D gives the comma locale, step
    // option false, set (0x2D >> 2) % 10 = 1 and part argument 2 * 0x3F = 126.
    UseLocale(choice & 1);
    const std::string_view text = fuzz_support::AsText(input);

    foundation::LeadingNumber number;
    // The same text is parsed twice, without and with words, into one reused output.
    for (bool words : {false, true}) (void)foundation::ParseLeadingNumber(text, 0, words, number);
    (void)foundation::FormatNumberDefault(foundation::ParseDoubleText(text));
    (void)foundation::FormatNumber(foundation::ParsePlainNumber(text), 0, 1, 15, 1, true, true);
    (void)foundation::ParseDuration(text);

    (void)foundation::FormatTimeText(foundation::ParseTimeText(text));
    (void)foundation::FormatLengthText(foundation::ParseLengthText(text));
    (void)foundation::ParseNumberText(text);
    (void)foundation::IsValidTimeText(text);
    (void)foundation::IsValidLengthText(text);
    (void)foundation::StepTimeTextUp(text, choice & 2);
    (void)foundation::StepTimeTextDown(text, choice & 2);
    // ReconcileTimeText edits its string, so it gets a copy rather than the input's view.
    std::string edited(text);
    (void)foundation::ReconcileTimeText(edited, "1.5");

    // A unit set as a translation specifies it, the rest of the text read with it.
    const size_t bar = text.find('\n');
    // Only text holding a newline gets here: the part before the first newline is the unit-set
    // specification and the rest is the value, which is formatted only when Parse accepts it.
    if (bar != std::string_view::npos) {
        const foundation::UnitSet set(text.substr(0, bar));
        double value = 0.0;
        if (set.Parse(text.substr(bar + 1), value)) (void)set.Format(value);
    }

    const uint32_t flags = kSexagesimalFlags[(choice >> 2) % std::size(kSexagesimalFlags)];
    const double angle = foundation::ParseSexagesimal(text, flags);
    (void)foundation::FormatSexagesimal(angle, flags, 2, 2, 0, true, false);
    // Both positional parses start from 0, whatever the previous parse consumed.
    size_t position = 0;
    (void)foundation::ParseSexagesimalAt(text, position, flags);
    position = 0;
    (void)foundation::ParseSexagesimalPart(text, position, (choice >> 4) * 0x3F);
    (void)foundation::IsValidSexagesimal(text);
    return 0;
}
