/*
 * Checks the print abort dialog model and the print error report against a small Italian
 * translation map. SetUp swaps this map into the program-wide TranslationMap and sets
 * TranslationLoaded, and TearDown puts the saved map back. Every text these tests expect is looked
 * up through that map, so SetUp must run before each case.
 */
#include "foundation/text/print_texts.h"

#include <gtest/gtest.h>

#include "foundation/text/translation.h"

using namespace foundation;

namespace {

class PrintTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = TranslationMap;
        // Two keys share the English text "Print error" but map to different values. This lets the
        // report test tell the caption key (32597, giving "Errore") from the text key (32596,
        // giving "Errore di stampa").
        TranslationMap = {
            {"R2315$Now printing Page %d", u"Stampa della pagina %d"},
            {"R2316$to %d of", u"a %d di"},
            {"R2317$'%s' on the", u"'%s' su"},
            {"R2318$%s on %s", u"%s su %s"},
            {"32591$'%s' not printed. %s.", u"'%s' non stampato. %s."},
            {"32594$Print canceled", u"Stampa annullata"},
            {"32596$Print error", u"Errore di stampa"},
            {"32597$Print error", u"Errore"},
        };
        TranslationLoaded = true;
    }
    // The saved map is restored, but the loaded flag is set to false rather than to its earlier
    // value.
    void TearDown() override {
        TranslationMap = saved_;
        TranslationLoaded = false;
    }
    TranslationPairs saved_;
};

TEST_F(PrintTexts, AbortDialogFillsItsStatics) {
    // The title contains a bare percent sign. Text 101 still shows "Carta 100%", because the title
    // is passed to the "'%s' on the" value as an argument and is not read as a format.
    PrintAbortModel dialog("Carta 100%", "Laser", "/dev/usb/lp0");
    EXPECT_EQ(dialog.Text(101), u"'Carta 100%' su");
    EXPECT_EQ(dialog.Text(102), u"Laser su /dev/usb/lp0");
    // Control 105 stays hidden until it gets a nonzero number: SetNumber(105, 0) leaves it hidden,
    // and 7 shows it as "a 7 di".
    EXPECT_FALSE(dialog.Visible(105));
    dialog.SetNumber(104, 3);
    EXPECT_EQ(dialog.Text(104), u"Stampa della pagina 3");
    dialog.SetNumber(105, 0);
    EXPECT_FALSE(dialog.Visible(105));
    dialog.SetNumber(105, 7);
    EXPECT_TRUE(dialog.Visible(105));
    EXPECT_EQ(dialog.Text(105), u"a 7 di");
}

TEST_F(PrintTexts, CancelAbortsAndDisablesItself) {
    PrintAbortModel dialog("t", "d", "p");
    EXPECT_TRUE(dialog.CancelEnabled());
    dialog.CmCancel();
    EXPECT_TRUE(dialog.Aborted());
    EXPECT_FALSE(dialog.CancelEnabled());
}

TEST_F(PrintTexts, ErrorReportUnderTranslatedCaptionWithStopIcon) {
    PrintErrorReport report = MakePrintErrorReport("Mappa", PrintError::Canceled);
    EXPECT_EQ(report.caption, u"Errore");
    EXPECT_EQ(report.text, u"'Mappa' non stampato. Stampa annullata.");
    // The report carries the style for a box with an OK button and a stop icon.
    EXPECT_EQ(report.style, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(MakePrintErrorReport("Mappa", PrintError::Error).text,
              u"'Mappa' non stampato. Errore di stampa.");
}

TEST_F(PrintTexts, FormatWithOtherConversionsFallsBackToEnglish) {
    // This value uses %s where the English text has %d, so the value is refused and the lookup
    // formats the English text after the '$' instead.
    TranslationMap["R2315$Now printing Page %d"] = u"Pagina %s";  // never reaches printf
    EXPECT_EQ(TranslatedNumericText("R2315$Now printing Page %d", 3), u"Now printing Page 3");
    // The extra %d and the %n make the value differ from the English "%s on %s", so the English
    // text is used and gives "a on b".
    TranslationMap["R2318$%s on %s"] = u"%s %d %n";
    EXPECT_EQ(TranslatedFormattedText("R2318$%s on %s", "a", "b"), u"a on b");
}

}  // namespace
