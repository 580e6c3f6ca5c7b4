#pragma once
// The choice of the translation file: at start-up from the settings, else by asking the user in
// the language dialog; from the menu, a new choice that takes effect at the next start.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// The relative path of the chosen translation file, such as «i18n\norvane-it-IT.trnmap».
extern std::string CurrentLanguageFile;

struct LocaleRow {
    int32_t lang_id;  // Windows language identifier (16 bits)
    const char* name;
};
extern const std::array<LocaleRow, 205> LocaleTable;

// The locale name of a language identifier; "en-US" when the table lacks it.
std::string LocaleNameFromLangId(int32_t lang_id);
// The locale name of the user's interface language, from LC_ALL, LC_MESSAGES or LANG (the
// first that is set): codeset and modifier dropped, "_" read as "-". "C", "POSIX", nothing, or
// a name the table lacks give "en-US".
std::string UserUiLocaleName();

}  // namespace foundation

namespace translator {

// The model of the language dialog, which is never translated: one entry per translation file
// that has a language name, the "Langmess---" texts of all files, and the selection.
class TChooseLangModel {
  public:
    struct Record {
        int32_t index;
        std::string file;
    };
    static constexpr int32_t kResourceId = 32767;
    static constexpr int32_t kStaticId = 101;
    static constexpr int32_t kListId = 301;

    // Lists the files and selects the one equal to CurrentLanguageFile, else entry 0.
    void SetupWindow();
    // The selected record's file becomes CurrentLanguageFile; with no selection it stays.
    void CmOk();

    const std::vector<std::string>& Entries() const { return entries_; }
    const std::vector<Record>& Records() const { return records_; }
    const std::string& StaticText() const { return static_text_; }
    int32_t Selection() const { return selection_; }
    void Select(int32_t index) { selection_ = index; }

  private:
    std::vector<std::string> entries_;
    std::vector<Record> records_;
    std::string static_text_;
    int32_t selection_ = -1;
};

}  // namespace translator

namespace foundation {

// Shows the language dialog (without a parent) for a set-up model and returns true unless the
// user cancelled; on OK it calls the model's CmOk. The window layer installs one; tests script it.
class LanguageDialogRunner {
  public:
    virtual ~LanguageDialogRunner() = default;
    virtual bool Run(translator::TChooseLangModel& dialog) = 0;
};
// Installs `runner` (not owned) and returns the previous one.
LanguageDialogRunner* SetLanguageDialogRunner(LanguageDialogRunner* runner);

// True unless the user cancelled; false also when no dialog can be shown.
bool RunLanguageDialog();
// At start-up, before any other text is looked up: true when a translation has loaded (and
// TranslationLoaded is set), false when the user cancelled. Registry::Exception from the
// settings store is not caught.
bool SelectAndLoadLanguage();
// The menu command: stores a new choice for the next start and tells the user so in the new
// language; the running program keeps its texts. True when a choice was stored.
bool ChangeLanguage();
// Writes CurrentLanguageFile to the setting "LanguageFile".
void SaveLanguageChoice();

}  // namespace foundation
