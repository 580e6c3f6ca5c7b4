/*
 * Tests how window texts are translated through the TextWindow interface, using FakeWindow, an
 * in-memory tree that counts its SetText calls. The fixture swaps in a small translation table and
 * marks it loaded, then restores the previous global state. The cases cover walking the whole
 * tree, translating only listed control ids, and the marker left by translating twice. A last
 * check confirms that every translated dialog template holds only texts the translation lookup
 * accepts.
 */
#include "foundation/text/window_texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/text/translation.h"
#include "foundation/text/utf_conversion.h"
#include "resources/dialogs/gui_base_dialogs.h"

using namespace foundation;

namespace {

class FakeWindow : public TextWindow {
  public:
    FakeWindow(int32_t id, std::u16string text) : id_(id), text_(std::move(text)) {}
    // Returns the new child so calls can be chained to build deeper levels. Children are held by
    // unique_ptr, so the returned reference stays valid as the vector grows.
    FakeWindow& Add(int32_t id, std::u16string text) {
        children_.push_back(std::make_unique<FakeWindow>(id, std::move(text)));
        return *children_.back();
    }
    std::u16string Text() const override { return text_; }
    void SetText(std::u16string_view text) override {
        text_ = text;
        // Counts writes, so a test can prove a window was never touched.
        ++sets;
    }
    int32_t ControlId() const override { return id_; }
    void ForEachChild(const std::function<void(TextWindow&)>& visit) override {
        for (auto& child : children_) visit(*child);
    }
    int sets = 0;

  private:
    int32_t id_;
    std::u16string text_;
    std::vector<std::unique_ptr<FakeWindow>> children_;
};

class WindowTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = TranslationMap;
        // Keys carry the prefix form that HasKeyPrefix accepts. TranslationLoaded must be set,
        // since lookups end the program while it is false.
        TranslationMap = {{"R1$Title", u"Titolo"},
                          {"R1100$OK", u"Va bene"},
                          {"R1101$Cancel", u"Annulla"},
                          {"R3$Deep", u"Profondo"},
                          {"R4$Other", u"Altro"}};
        TranslationLoaded = true;
    }
    void TearDown() override {
        TranslationMap = saved_;
        TranslationLoaded = false;
    }
    TranslationPairs saved_;
};

TEST_F(WindowTexts, WholeTreeAtAnyDepthSkippingEmptyTexts) {
    FakeWindow dialog(0, u"R1$Title");
    FakeWindow& group = dialog.Add(200, u"R4$Other");
    FakeWindow& empty = group.Add(201, u"");
    // This window sits below one with an empty text, so the walk must go on past windows it skips.
    FakeWindow& deep = group.Add(202, u"").Add(203, u"R3$Deep");
    FakeWindow& ok = dialog.Add(1, u"R1100$OK");
    TranslateWindowTexts(&dialog);
    EXPECT_EQ(dialog.Text(), u"Titolo");
    EXPECT_EQ(group.Text(), u"Altro");
    EXPECT_EQ(deep.Text(), u"Profondo");
    EXPECT_EQ(ok.Text(), u"Va bene");
    // A window with an empty text never receives SetText.
    EXPECT_EQ(empty.sets, 0);
    // A null root is accepted and does nothing.
    TranslateWindowTexts(nullptr);
}

TEST_F(WindowTexts, DialogTextsOnlyForTheListedIds) {
    FakeWindow dialog(0, u"R1$Title");
    FakeWindow& ok = dialog.Add(1, u"R1100$OK");
    FakeWindow& cancel = dialog.Add(200, u"").Add(2, u"R1101$Cancel");
    FakeWindow& other = dialog.Add(4091, u"R4$Other");
    // The dialog's own id is 0, which is not listed, so its caption stays. Cancel is found two
    // levels down, and 4091 is left alone.
    TranslateDialogTexts(&dialog, {1, 2});
    EXPECT_EQ(dialog.Text(), u"R1$Title");
    EXPECT_EQ(ok.Text(), u"Va bene");
    EXPECT_EQ(cancel.Text(), u"Annulla");
    EXPECT_EQ(other.Text(), u"R4$Other");
}

TEST_F(WindowTexts, TranslatingTwiceMarksTheText) {
    FakeWindow button(1, u"R1100$OK");
    TranslateOneWindowText(button);
    TranslateOneWindowText(button);
    // The second pass looks up "Va bene", which is not a key in the table, so the not-found marker
    // is put in front of it.
    EXPECT_EQ(button.Text(), u"$TNF$Va bene");
}

// A text of a translated dialog that is not a key would show as "$TNF$" and the text.
TEST(DialogTemplates, TranslatedDialogsHoldOnlyKeys) {
    for (const resources::DialogTemplate* dialog : resources::kGuiBaseDialogs) {
        if (!dialog->translated) continue;
        auto is_key = [](std::string_view text) {
            // An empty text, a text with a key prefix, or a "$DNT$" text are the ones Translate
            // handles without the not-found marker.
            return text.empty() || HasKeyPrefix(text) || text.starts_with("$DNT$");
        };
        EXPECT_TRUE(is_key(dialog->caption)) << dialog->resource_id;
        for (const resources::ControlTemplate& control : dialog->controls)
            EXPECT_TRUE(is_key(control.text)) << dialog->resource_id << " control " << control.id;
    }
}

}  // namespace
