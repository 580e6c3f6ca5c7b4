/*
 * Checks help requests and the menu message hook through injected replacements. FakeHelp installs
 * itself as the help back end for its lifetime and records every LoadBook and Display call. The
 * Help fixture resets the globals with InitGuiBaseStartValues and keeps only a language tag in
 * TranslationMap, from which the help book path is built. The Hook fixture swaps in recorders for
 * the idle action and the timer starter. The last test checks that the start-value function clears
 * every global it touches.
 */
#include "foundation/controls/help.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/controls/gui_base_start_values.h"
#include "foundation/controls/message_filter_hook.h"
#include "foundation/files/startup_log.h"
#include "foundation/text/language_choice.h"
#include "foundation/text/translation.h"

using namespace foundation;

namespace {

struct Request {
    HelpOwner owner;
    std::string book;
    HelpCommand command;
    int32_t data;
};

class FakeHelp : public HelpBackEnd {
  public:
    // The back end that was replaced is kept and restored in the destructor, so the swap lasts
    // exactly as long as the fixture member.
    FakeHelp() : previous_(SetHelpBackEnd(this)) {}
    ~FakeHelp() override { SetHelpBackEnd(previous_); }
    bool LoadBook(const std::string& book) override {
        loads.push_back(book);
        // book_present lets a test make the load fail.
        return book_present;
    }
    bool Display(HelpOwner owner, const std::string& book, HelpCommand command, int32_t data) override {
        requests.push_back({owner, book, command, data});
        return true;
    }
    bool book_present = true;
    std::vector<std::string> loads;
    std::vector<Request> requests;

  private:
    HelpBackEnd* previous_;
};

class Help : public ::testing::Test {
  protected:
    // The globals are reset before the map is saved and replaced. TearDown puts the saved map back
    // and marks translation as not loaded.
    void SetUp() override {
        InitGuiBaseStartValues();
        saved_ = TranslationMap;
        TranslationMap = {{"Langid---", u"en-US"}};
        TranslationLoaded = true;
    }
    void TearDown() override {
        InitGuiBaseStartValues();
        TranslationMap = saved_;
        TranslationLoaded = false;
    }
    TranslationPairs saved_;
    FakeHelp help_;
};

// The Help button of a dialog asks for its context id, when it has one.
bool HelpButton(HelpOwner dialog, int32_t context_id) {
    // A zero context id short-circuits, and no request is made.
    return context_id != 0 && ShowHelpTopic(dialog, context_id);
}

TEST_F(Help, TopicOfTheDialogInTheLanguagesBook) {
    int dialog = 0;
    EXPECT_TRUE(HelpButton(&dialog, 4009));
    ASSERT_EQ(help_.requests.size(), 1u);
    EXPECT_EQ(help_.requests[0].owner, &dialog);
    // The book is "i18n\\norvane-" followed by the language tag from the map.
    EXPECT_EQ(help_.requests[0].book, "i18n\\norvane-en-US");
    EXPECT_EQ(help_.requests[0].command, HelpCommand::DisplayTopic);
    EXPECT_EQ(help_.requests[0].data, 4009);
    EXPECT_FALSE(HelpButton(&dialog, 0));
    EXPECT_EQ(help_.requests.size(), 1u);
}

TEST_F(Help, ContentsAndIndexWithoutOwner) {
    EXPECT_TRUE(ShowHelpContents(nullptr));
    EXPECT_TRUE(ShowHelpIndex(nullptr));
    ASSERT_EQ(help_.requests.size(), 2u);
    EXPECT_EQ(help_.requests[0].owner, nullptr);
    EXPECT_EQ(help_.requests[0].command, HelpCommand::DisplayContents);
    EXPECT_EQ(help_.requests[1].command, HelpCommand::DisplayIndex);
    // Two requests but only one load: the loaded book is reused.
    EXPECT_EQ(help_.loads.size(), 1u);
}

// A failed load is remembered. After the book becomes available again, topics, contents and
// BindHtmlHelp still answer false, and LoadBook is never called a second time.
TEST_F(Help, FailedBindingIsTriedOnceAndAnswersFalse) {
    help_.book_present = false;
    EXPECT_FALSE(ShowHelpTopic(nullptr, 4009));
    help_.book_present = true;
    EXPECT_FALSE(ShowHelpTopic(nullptr, 4009));
    EXPECT_FALSE(ShowHelpContents(nullptr));
    EXPECT_FALSE(BindHtmlHelp());
    EXPECT_EQ(help_.loads.size(), 1u);
    EXPECT_TRUE(help_.requests.empty());
}

TEST_F(Help, LanguageTagThatIsNotPlainMakesNoRequest) {
    // A tag with dots and slashes yields an empty book path, so nothing is loaded or requested.
    TranslationMap = {{"Langid---", u"../../etc/x"}};
    EXPECT_EQ(HelpBookPath(), "");
    EXPECT_FALSE(ShowHelpTopic(nullptr, 4009));
    EXPECT_TRUE(help_.loads.empty());
    EXPECT_TRUE(help_.requests.empty());
}

class Hook : public ::testing::Test {
  protected:
    void SetUp() override {
        InitGuiBaseStartValues();
        // The idle action records the count it is passed. The timer starter records the period and
        // returns 77 as the timer id.
        SetIdleAction([this](int32_t count) { idle_counts.push_back(count); });
        SetHookTimerStarter([this](int32_t period) {
            periods.push_back(period);
            return 77u;
        });
    }
    void TearDown() override {
        SetIdleAction({});
        SetHookTimerStarter({});
        InitGuiBaseStartValues();
    }
    std::vector<int32_t> idle_counts;
    std::vector<int32_t> periods;
};

TEST_F(Hook, SecondMenuEventStartsTheOneTimer) {
    // The first menu message calls the idle action with count 0 and starts no timer.
    EXPECT_EQ(MessageFilterHook(MSGF_MENU), 0);
    EXPECT_EQ(idle_counts, std::vector<int32_t>{0});
    EXPECT_TRUE(periods.empty());
    MessageFilterHook(MSGF_MENU);
    // The second message starts the timer with a 100 ms period, and HookTimer holds the id the
    // starter returned.
    EXPECT_EQ(periods, std::vector<int32_t>{100});
    EXPECT_EQ(HookTimer, 77u);
    for (int i = 0; i < 5; ++i) MessageFilterHook(MSGF_MENU);  // ticks while the menu is open
    EXPECT_EQ(periods.size(), 1u);
    // Seven menu messages make seven idle calls but only one timer start.
    EXPECT_EQ(idle_counts.size(), 7u);
}

TEST_F(Hook, OtherLoopsDoNothing) {
    EXPECT_EQ(MessageFilterHook(0), 0);
    EXPECT_EQ(MessageFilterHook(-1), 0);
    EXPECT_TRUE(idle_counts.empty());
    EXPECT_FALSE(HookArmed);
}

TEST(GuiBaseStartValues, RestoredByTheStartValueFunction) {
    // Every global is set to a non-start value and a startup log is opened; all must be back at
    // their start values afterwards.
    CurrentLanguageFile = "i18n\\norvane-it-IT.trnmap";
    HtmlHelpLoaded = HtmlHelpFailed = HookArmed = true;
    HookTimer = 5;
    OpenStartupLog();
    InitGuiBaseStartValues();
    EXPECT_EQ(CurrentLanguageFile, "");
    EXPECT_FALSE(HtmlHelpLoaded);
    EXPECT_FALSE(HtmlHelpFailed);
    EXPECT_FALSE(HookArmed);
    EXPECT_EQ(HookTimer, 0u);
    EXPECT_FALSE(StartupLog);
}

}  // namespace
