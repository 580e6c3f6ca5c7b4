/*
 * Checks TypeAheadEngine, which builds a search text from typed characters and moves a
 * TypeAheadList to the first entry containing it, ignoring ASCII case. FakeList keeps the entries
 * and a set of selected indexes, and records the focused entry and every change notification. The
 * tests cover the combo box, list box and list view kinds, F3 searching onward, the keys that
 * reset the search, the limits on length and case folding, backspace over surrogate pairs,
 * list-view text truncation, and a reset reported during the engine's own change.
 */
#include "foundation/controls/type_ahead.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace foundation;
namespace keys = foundation::type_ahead_keys;

namespace {

// A list with the selection state of a real control.
class FakeList : public TypeAheadList {
  public:
    FakeList(std::vector<std::u16string> texts, bool multipleSelection)
        : entries(std::move(texts)), multiple(multipleSelection) {}
    int32_t EntryCount() const override { return static_cast<int32_t>(entries.size()); }
    // There is no bounds check: the engine must pass an index below EntryCount.
    void EntryText(int32_t index, std::u16string& text) const override { text = entries[index]; }
    bool MultipleSelection() const override { return multiple; }
    // std::set is ordered, so this is the lowest selected index.
    int32_t FirstSelected() const override { return selected.empty() ? -1 : *selected.begin(); }
    void SelectOnly(int32_t index) override { selected = {index}; }
    void FocusAndShow(int32_t index) override { focused = index; }
    void NotifySelectionChange() override { ++notifications; }
    // The list view's query of selected indexes: refused in a single-selection list view.
    std::vector<int32_t> GetSelectedIndexes() const {
        if (!multiple) return {};
        return {selected.begin(), selected.end()};
    }
    int32_t Selected() const { return FirstSelected(); }

    std::vector<std::u16string> entries;
    bool multiple;
    std::set<int32_t> selected;
    int32_t focused = -1;
    int notifications = 0;
};

const std::vector<std::u16string> kCities = {u"Milano", u"Torino", u"Orione"};

TEST(TypeAhead, ComboSelectsAndNotifiesOnEveryMatchingCharacter) {
    FakeList list(kCities, false);
    TypeAheadEngine combo(TypeAheadKind::ComboBox, list);
    std::vector<int32_t> seen;
    for (char16_t c : u"ori") {
        // The range-for also visits the literal's terminating NUL, which must not be typed.
        if (c == 0) break;
        combo.Char(c);
        seen.push_back(list.Selected());
    }
    // Matching is by substring: "o" hits Milano, and "or" and "ori" hit Torino ahead of Orione.
    // Each match notifies once.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(list.notifications, 3);
    EXPECT_EQ(combo.SearchText(), u"ori");
}

TEST(TypeAhead, UnmatchedCharacterIsDropped) {
    for (auto kind : {TypeAheadKind::ComboBox, TypeAheadKind::ListBox, TypeAheadKind::ListView}) {
        FakeList list(kCities, true);
        TypeAheadEngine engine(kind, list);
        engine.Char(u'r');
        engine.Char(u'i');
        const auto selected = list.selected;
        engine.Char(u'z');
        // "riz" matches nothing, so the z is dropped and both the text and the selection stay as
        // they were.
        EXPECT_EQ(engine.SearchText(), u"ri");
        EXPECT_EQ(engine.TypedLength(), 2u);
        EXPECT_EQ(list.selected, selected);
    }
}

TEST(TypeAhead, F3MovesOnWithoutWrapping) {
    FakeList list({u"Alpha", u"Beta", u"Gamma", u"Delta"}, false);
    TypeAheadEngine combo(TypeAheadKind::ComboBox, list);
    // With no text, F3 does nothing and returns false.
    EXPECT_FALSE(combo.KeyDown(keys::kF3));  // nothing typed yet: nothing happens
    EXPECT_EQ(list.Selected(), -1);
    combo.Char(u't');
    EXPECT_EQ(list.Selected(), 1);
    EXPECT_FALSE(combo.KeyDown(keys::kF3));
    // "t" first hits Beta. F3 skips Gamma to reach Delta, and a further F3 stays there instead of
    // wrapping.
    EXPECT_EQ(list.Selected(), 3);
    combo.KeyDown(keys::kF3);
    EXPECT_EQ(list.Selected(), 3);

    FakeList box_list({u"Alpha", u"Beta", u"Gamma", u"Delta"}, false);
    TypeAheadEngine box(TypeAheadKind::ListBox, box_list);
    box.Char(u'a');  // matches the first entry, where the search starts: nothing changes
    EXPECT_EQ(box_list.Selected(), -1);
    box.KeyDown(keys::kF3);
    EXPECT_EQ(box_list.Selected(), 1);
    box.KeyDown(keys::kF3);
    box.KeyDown(keys::kF3);
    EXPECT_EQ(box_list.Selected(), 3);
    box.KeyDown(keys::kF3);
    EXPECT_EQ(box_list.Selected(), 3);
}

TEST(TypeAhead, ComboResetKeys) {
    const std::vector<std::u16string> entries = {u"ab", u"cab", u"xy", u"abx"};
    for (int32_t key :
         {keys::kLeft, keys::kRight, keys::kUp, keys::kDown, keys::kPageUp, keys::kPageDown, keys::kReturn}) {
        FakeList list(entries, false);
        TypeAheadEngine combo(TypeAheadKind::ComboBox, list);
        combo.Char(u'a');
        combo.Char(u'b');
        // In a combo, these keys report handled and start a new search text, so "x" alone selects
        // "xy".
        EXPECT_TRUE(combo.KeyDown(key));
        combo.Char(u'x');  // a new search text
        EXPECT_EQ(combo.SearchText(), u"x") << key;
        EXPECT_EQ(list.Selected(), 2);

        FakeList again(entries, false);
        TypeAheadEngine f3(TypeAheadKind::ComboBox, again);
        f3.Char(u'a');
        f3.Char(u'b');
        f3.KeyDown(key);
        f3.KeyDown(keys::kF3);  // the old text, from the second entry
        // F3 still searches with "ab" after the reset and moves past "ab" to "cab".
        EXPECT_EQ(again.Selected(), 1) << key;
    }
    // Home and End do not reset the combo's search text.
    for (int32_t key : {keys::kHome, keys::kEnd}) {
        FakeList list(entries, false);
        TypeAheadEngine combo(TypeAheadKind::ComboBox, list);
        combo.Char(u'a');
        combo.KeyDown(key);
        combo.Char(u'b');
        EXPECT_EQ(combo.SearchText(), u"ab");
    }
}

TEST(TypeAhead, ComboTrailingBlankMatchesTheEndOfAnEntry) {
    FakeList list({u"ab", u"xab", u"zz"}, false);
    TypeAheadEngine combo(TypeAheadKind::ComboBox, list);
    combo.Char(u'a');
    combo.Char(u'b');
    EXPECT_EQ(list.Selected(), 0);
    combo.Char(u' ');
    // The trailing blank moves the selection from "ab" to "xab", which ends in "ab".
    EXPECT_EQ(list.Selected(), 1);
    EXPECT_EQ(combo.SearchText(), u"ab ");
}

TEST(TypeAhead, CaseFoldingCoversAsciiOnly) {
    FakeList list({u"x", u"\u00C9tna", u"Eta"}, false);
    TypeAheadEngine combo(TypeAheadKind::ComboBox, list);
    combo.Char(u'\u00E9');
    // é has no ASCII folding and matches nothing, so it is dropped. Plain e then finds Eta, not
    // Étna.
    EXPECT_EQ(list.Selected(), -1);
    EXPECT_EQ(combo.TypedLength(), 0u);
    combo.Char(u'e');
    EXPECT_EQ(list.Selected(), 2);
}

TEST(TypeAhead, The256thCodeUnitIsIgnored) {
    FakeList list({std::u16string(300, u'a')}, false);
    TypeAheadEngine combo(TypeAheadKind::ComboBox, list);
    for (int i = 0; i < 255; ++i) combo.Char(u'a');
    ASSERT_EQ(combo.TypedLength(), 255u);
    list.notifications = 0;
    combo.Char(u'a');
    // The text holds at most 255 code units, and a 256th character is ignored.
    EXPECT_EQ(combo.TypedLength(), 255u);
    EXPECT_EQ(list.notifications, 0);  // no search ran
}

TEST(TypeAhead, BackspaceRemovesASurrogatePairWhole) {
    const std::u16string star = u"\U0001F31F";
    FakeList list({u"a" + star, u"b" + star + u"c"}, false);
    TypeAheadEngine combo(TypeAheadKind::ComboBox, list);
    combo.Char(u'b');
    combo.Char(star[0]);
    combo.Char(star[1]);
    EXPECT_EQ(list.Selected(), 1);
    // Code 8 is backspace. It removes the two halves of the star together and searches with "b"
    // again.
    combo.Char(8);
    EXPECT_EQ(combo.SearchText(), u"b");
    EXPECT_EQ(list.notifications, 4);  // searched again
    combo.Char(8);
    EXPECT_EQ(combo.TypedLength(), 0u);
    // Backspace on an empty text leaves it empty.
    combo.Char(8);
    EXPECT_EQ(combo.TypedLength(), 0u);
}

TEST(TypeAhead, ListViewSeesOnly259CodeUnits) {
    FakeList list({u"none", std::u16string(259, u'x') + u"needle", std::u16string(253, u'x') + u"needle"},
                  true);
    TypeAheadEngine view(TypeAheadKind::ListView, list);
    for (char16_t c : std::u16string(u"needle")) view.Char(c);
    // Only the first 259 code units of an entry are searched. Entry 1's needle starts beyond them,
    // while entry 2's needle ends exactly at unit 259.
    EXPECT_EQ(list.Selected(), 2);
}

TEST(TypeAhead, ListBoxNeverResetsByItself) {
    FakeList list(kCities, false);
    TypeAheadEngine box(TypeAheadKind::ListBox, list);
    box.Char(u'o');
    for (int32_t key : {keys::kReturn, keys::kDown, keys::kHome, keys::kPageUp})
        EXPECT_TRUE(box.KeyDown(key));
    box.Char(u'r');
    EXPECT_EQ(box.SearchText(), u"or");
    box.ResetSearch();
    box.Char(u'm');
    EXPECT_EQ(box.SearchText(), u"m");
}

TEST(TypeAhead, ListViewSelectionStyles) {
    FakeList single(kCities, false);
    TypeAheadEngine single_view(TypeAheadKind::ListView, single);
    single_view.Char(u'r');
    // In a single-selection list view a match only moves the focus, and the selection stays empty.
    EXPECT_EQ(single.focused, 1);
    EXPECT_TRUE(single.selected.empty());
    EXPECT_TRUE(single.GetSelectedIndexes().empty());

    FakeList multiple({u"Milano", u"Torino", u"Orione", u"Roma"}, true);
    multiple.selected = {0, 3};
    TypeAheadEngine multi_view(TypeAheadKind::ListView, multiple);
    multi_view.Char(u'r');  // from the first selected entry, which does not match
    // The match replaces the whole selection with entry 1, and the engine is no longer changing
    // afterwards. F3 then moves on to Orione.
    EXPECT_EQ(multiple.GetSelectedIndexes(), (std::vector<int32_t>{1}));
    EXPECT_EQ(multiple.focused, 1);
    EXPECT_FALSE(multi_view.Changing());
    multi_view.KeyDown(keys::kF3);
    EXPECT_EQ(multiple.GetSelectedIndexes(), (std::vector<int32_t>{2}));
    multiple.selected = {1, 3};
    EXPECT_EQ(multiple.GetSelectedIndexes(), (std::vector<int32_t>{1, 3}));
}

TEST(TypeAhead, ResetDuringOwnChangeIsIgnoredOnce) {
    class ResettingList : public FakeList {
      public:
        using FakeList::FakeList;
        // Calls ResetSearch from inside the engine's own selection change. The text "or" surviving
        // shows that the engine ignores this reset.
        void SelectOnly(int32_t index) override {
            FakeList::SelectOnly(index);
            engine->ResetSearch();  // the toolkit reports the change back
        }
        TypeAheadEngine* engine = nullptr;
    };
    ResettingList list(kCities, false);
    TypeAheadEngine combo(TypeAheadKind::ComboBox, list);
    list.engine = &combo;
    combo.Char(u'o');
    combo.Char(u'r');
    EXPECT_EQ(combo.SearchText(), u"or");
    EXPECT_EQ(list.Selected(), 1);
}

}  // namespace
