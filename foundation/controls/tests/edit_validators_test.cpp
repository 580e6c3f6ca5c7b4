/*
 * Checks the edit validator rules: final-text validity and error boxes, LeadingInteger parsing,
 * keystroke checks of RangeRules and MagnitudeRules, MagnitudeRules transfer, and
 * PictureMatcher/PictureRules matching with auto-fill. The fixture adds translation pairs, so each
 * Error() message shows in its translated form. ScriptedMessageBoxes records every box with its
 * text, caption, owner and style for the test to inspect.
 */
#include "foundation/controls/edit_validators.h"

#include <gtest/gtest.h>

#include "foundation/controls/picture_matcher.h"
#include "foundation/text/testing/scripted_message_boxes.h"
#include "foundation/text/utf_conversion.h"
#include "foundation/units/tests/units_fixture.h"

using namespace foundation;

namespace {

class EditValidatorsTest : public units_testing::UnitsTest {
  protected:
    // Keys have the form "id$English". The three "Error" captions translate differently (Fehler0,
    // 2, 4), so each box's caption shows which id its rule used.
    void SetUp() override {
        UnitsTest::SetUp();
        auto pairs = units_testing::FixtureUnitTranslation();
        pairs.insert({"43100$Error", "Fehler0"});
        pairs.insert({"43101$Unrecognized value", "Unbekannt"});
        pairs.insert({"43102$Error", "Fehler2"});
        pairs.insert({"43103$Year must be between %d and %d", "Jahr zwischen %d und %d"});
        pairs.insert({"43104$Error", "Fehler4"});
        pairs.insert({"43105$Longitude must be between 0 and 359", "Laenge 0 bis 359"});
        LoadFixtureTranslation(pairs);
    }
};

struct FinalCase {
    const char* name;
    const EditValidatorRules* rules;
    std::u16string text;
    bool valid;
};

TEST_F(EditValidatorsTest, FinalTextsAndMessages) {
    const TimeStringRules time;
    const LengthStringRules length;
    const AngSizeStringRules ang;
    const YearRangeRules year;
    // Besides the 0..359 bounds, this takes two ids. The assertions below show that this rule's
    // box takes its text from key 43105 and its caption from key 43104.
    const IntRangeRules longitude(0, 359, 3105, 3104);
    const RangeRules range(0, 100);
    const PictureRules picture(u"[*#]", false);
    const MagnitudeRules magnitude;
    // Year passes -4712 and 1000000 but fails 1000001 and both overflowing texts. Longitude passes
    // 12abc and abc but fails -1 and 360, which fits judging only the leading integer, read as 12
    // and 0 the way LeadingInteger does. Range passes 101 as a final text, though RangeRulesTest
    // refuses it while typing.
    const FinalCase cases[] = {
        {"year", &year, u"-4712", true},
        {"year", &year, u"1000000", true},
        {"year", &year, u"1000001", false},
        {"year", &year, u"99999999999", false},
        {"year", &year, u"-99999999999", false},
        {"longitude", &longitude, u"360", false},
        {"longitude", &longitude, u"0", true},
        {"longitude", &longitude, u"12abc", true},
        {"longitude", &longitude, u"abc", true},
        {"longitude", &longitude, u"-1", false},
        {"time", &time, u"90", true},
        {"time", &time, u"1.5 min", true},
        {"time", &time, u"abc", false},
        {"length", &length, u"2 km", true},
        {"length", &length, u"abc", false},
        {"angle", &ang, u"1\u00B030'", true},
        {"angle", &ang, u"abc", false},
        {"range", &range, u"101", true},
        {"picture", &picture, u"12a", true},
        {"magnitude", &magnitude, u"99", true},
    };
    // The failure message names the case and gives its text in UTF-8, so a failing row can be
    // found.
    for (const auto& c : cases)
        EXPECT_EQ(c.rules->IsValid(c.text), c.valid) << c.name << " «" << WideToUtf8(c.text) << "»";

    ScriptedMessageBoxes boxes;
    int owner = 0;
    year.Error(&owner);
    longitude.Error(&owner);
    time.Error(&owner);
    ang.Error(&owner);
    range.Error(&owner);
    picture.Error(&owner);
    magnitude.Error(&owner);
    // Boxes come in call order: year, longitude, time, angle.
    ASSERT_EQ(boxes.Shown().size(), 4u);  // the last three never show anything
    // The year bounds come out through the two %d of key 43103 as -1000000 and 1000000, and the
    // caption comes from key 43102.
    EXPECT_EQ(boxes.Shown()[0].text, u"Jahr zwischen -1000000 und 1000000");
    EXPECT_EQ(boxes.Shown()[0].caption, u"Fehler2");
    EXPECT_EQ(boxes.Shown()[0].owner, &owner);
    EXPECT_EQ(boxes.Shown()[0].style, MB_OK);
    EXPECT_EQ(boxes.Shown()[1].text, u"Laenge 0 bis 359");
    EXPECT_EQ(boxes.Shown()[1].caption, u"Fehler4");
    // Time and angle share the "Unrecognized value" text and the 43100 caption. Only the text of
    // the fourth, the angle box, is checked.
    EXPECT_EQ(boxes.Shown()[2].text, u"Unbekannt");
    EXPECT_EQ(boxes.Shown()[2].caption, u"Fehler0");
    EXPECT_EQ(boxes.Shown()[3].text, u"Unbekannt");
}

// Leading blanks are skipped, one sign is read, and reading stops at the first non-digit. No
// digits gives 0. Values beyond int32 saturate, while -2147483648 fits exactly.
TEST(LeadingIntegerTest, ReadsLikeAtolAndSaturates) {
    EXPECT_EQ(LeadingInteger(u"12abc"), 12);
    EXPECT_EQ(LeadingInteger(u"abc"), 0);
    EXPECT_EQ(LeadingInteger(u"  -42"), -42);
    EXPECT_EQ(LeadingInteger(u"+7"), 7);
    EXPECT_EQ(LeadingInteger(u"99999999999"), INT32_MAX);
    EXPECT_EQ(LeadingInteger(u"-99999999999999999999"), INT32_MIN);
    EXPECT_EQ(LeadingInteger(u"-2147483648"), INT32_MIN);
}

TEST(RangeRulesTest, RefusesTypingOutsideTheRange) {
    const RangeRules range(0, 100);
    // While typing, the empty text and values inside 0..100 pass. 101 is above the range, -1 is
    // below it, and 1a has a non-digit.
    for (std::u16string ok : {u"", u"0", u"10", u"100"})
        EXPECT_TRUE(range.IsValidInput(ok, false)) << WideToUtf8(ok);
    for (std::u16string bad : {u"101", u"-1", u"1a"})
        EXPECT_FALSE(range.IsValidInput(bad, false)) << WideToUtf8(bad);
    const RangeRules signed_range(-10, 10);
    std::u16string minus = u"-";
    std::u16string minus5 = u"-5";
    // With a negative minimum, a lone minus passes as a number still being typed.
    EXPECT_TRUE(signed_range.IsValidInput(minus, false));
    EXPECT_TRUE(signed_range.IsValidInput(minus5, false));
}

TEST(MagnitudeRulesTest, TypingAndTransfer) {
    MagnitudeRules rules;
    // Typing allows values up to 25 with at most one decimal digit. "6." passes as unfinished, but
    // ".5" needs a digit before the point, and "6.5." has two points.
    for (std::u16string ok : {u"", u"0", u"6", u"6.", u"6.5", u"25", u"25.0"})
        EXPECT_TRUE(rules.IsValidInput(ok, false)) << WideToUtf8(ok);
    for (std::u16string bad : {u"6.55", u"-1", u".5", u"26", u"25.5", u"6.5.", u"1a"})
        EXPECT_FALSE(rules.IsValidInput(bad, false)) << WideToUtf8(bad);

    // Transfer is off by default: both directions return 0 and leave both the buffer and the text
    // unchanged.
    int32_t buffer = 99;
    std::u16string text = u"6.5";
    EXPECT_EQ(rules.Transfer(text, &buffer, TransferDirection::GetData), 0);
    EXPECT_EQ(rules.Transfer(text, &buffer, TransferDirection::SetData), 0);
    EXPECT_EQ(buffer, 99);
    EXPECT_EQ(text, u"6.5");

    rules.SetTransferOption(true);
    // Once transfer is on, GetData stores the integer part of 6.5, which is 6, and returns 4.
    // SetData writes 7 as the text "7".
    EXPECT_EQ(rules.Transfer(text, &buffer, TransferDirection::GetData), 4);
    EXPECT_EQ(buffer, 6);
    buffer = 7;
    EXPECT_EQ(rules.Transfer(text, &buffer, TransferDirection::SetData), 4);
    EXPECT_EQ(text, u"7");
}

TEST(PictureMatcherTest, DigitsOnly) {
    // The repeated optional digit matches any run of digits, none included.
    const PictureMatcher digits(u"[*#]");
    for (auto ok : {u"", u"0123"}) {
        EXPECT_TRUE(digits.Matches(ok));
        EXPECT_TRUE(digits.MatchesPrefix(ok));
    }
    EXPECT_FALSE(digits.MatchesPrefix(u"12a"));
    EXPECT_FALSE(digits.Matches(u"12a"));
}

TEST(PictureMatcherTest, CatalogueNumbersWhileTyping) {
    // The picture reads: an optional sign, an optional digit, a required digit, a blank, any
    // number of digits, and a final required digit. Typing accepts any prefix of a match. "123"
    // fails because the third character must be the blank, and "+-" fails because only one sign
    // fits.
    const PictureRules rules(u"[+,-][#]# [*#]#", false);
    for (std::u16string ok : {u"", u"+", u"-1", u"12", u"+12 ", u"+12 3", u"1 2", u"-12 3456"})
        EXPECT_TRUE(rules.IsValidInput(ok, false)) << WideToUtf8(ok);
    for (std::u16string bad : {u"a", u"+-", u"12a", u"123"})
        EXPECT_FALSE(rules.IsValidInput(bad, false)) << WideToUtf8(bad);

    const PictureMatcher matcher(u"[+,-][#]# [*#]#");
    EXPECT_TRUE(matcher.Matches(u"+12 3"));
    // "+12 " is a valid prefix but not a final match, since the digit after the blank is required.
    EXPECT_FALSE(matcher.Matches(u"+12 "));
}

TEST(PictureMatcherTest, AutoFillAppendsTheLiteralsEveryCompletionNeeds) {
    const PictureRules rules(u"[+,-][#]# [*#]#", true);
    std::u16string text = u"1";
    ASSERT_TRUE(rules.IsValidInput(text, false));
    EXPECT_EQ(text, u"1");  // a second digit or the blank may follow
    text += u'2';
    ASSERT_TRUE(rules.IsValidInput(text, false));
    // After two digits the only possible next character is the blank, so auto-fill appends it.
    // After "12 3" more digits may follow, so nothing is added.
    EXPECT_EQ(text, u"12 ");
    text += u'3';
    ASSERT_TRUE(rules.IsValidInput(text, false));
    EXPECT_EQ(text, u"12 3");

    std::u16string suppressed = u"12";
    // A true second argument turns auto-fill off for this call.
    ASSERT_TRUE(rules.IsValidInput(suppressed, true));
    EXPECT_EQ(suppressed, u"12");

    // After three digits the only continuation is the literal '-', so AutoFill appends it: "123"
    // becomes "123-".
    const PictureMatcher fixed(u"*3#-##");
    std::u16string part = u"123";
    fixed.AutoFill(part);
    EXPECT_EQ(part, u"123-");
}

}  // namespace
