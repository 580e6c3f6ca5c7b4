/*
 * Picks the translation file and keeps its relative path in CurrentLanguageFile. At start-up, the
 * stored "LanguageFile" setting is used if it loads. Otherwise a preselection is made from the
 * user's locale, or en-US when that file cannot be read, and the language dialog is shown until a
 * file loads or the user cancels. From the menu, a new pick is saved for the next start and
 * announced in the new language, after which the running file is reloaded. The dialog model lists
 * the translation files, preselects CurrentLanguageFile and writes the pick back on OK. The window
 * layer shows it through the installed LanguageDialogRunner.
 */
#include "foundation/text/language_choice.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "foundation/text/message_box.h"
#include "foundation/text/translation.h"
#include "foundation/text/utf_conversion.h"
#include "platform/registry/settings_key.h"

namespace foundation {

// Read by the dialog model to preselect an entry; written by its OK command and by the start-up
// and menu paths.
std::string CurrentLanguageFile;

namespace {

constexpr const char* kLanguageFileValue = "LanguageFile";
// The identifier the table pairs with "en-US", the fallback of every lookup.
constexpr int32_t kEnglishUs = 0x0409;

// Not owned; while null, no dialog can be shown and RunLanguageDialog returns false.
LanguageDialogRunner* language_dialog_runner = nullptr;

std::string LanguageFilePath(std::string_view locale) {
    // "it-IT" gives «i18n\norvane-it-IT.trnmap».
    return "i18n\\norvane-" + std::string(locale) + ".trnmap";
}

// Every real load in this file goes through here, so all of them pass the same second argument.
bool LoadVerified(const std::string& path) { return LoadTranslationFile(path, true); }

}  // namespace

// clang-format off
const std::array<LocaleRow, 205> LocaleTable = {{
    {0x0436, "af-ZA"}, {0x045E, "am-ET"}, {0x3801, "ar-AE"}, {0x3C01, "ar-BH"}, {0x1401, "ar-DZ"},
    {0x0C01, "ar-EG"}, {0x0801, "ar-IQ"}, {0x2C01, "ar-JO"}, {0x3401, "ar-KW"}, {0x3001, "ar-LB"},
    {0x1001, "ar-LY"}, {0x1801, "ar-MA"}, {0x2001, "ar-OM"}, {0x4001, "ar-QA"}, {0x0401, "ar-SA"},
    {0x2801, "ar-SY"}, {0x1C01, "ar-TN"}, {0x2401, "ar-YE"}, {0x047A, "arn-CL"}, {0x044D, "as-IN"},
    {0x082C, "az-Cyrl-AZ"}, {0x042C, "az-Latn-AZ"}, {0x046D, "ba-RU"}, {0x0423, "be-BY"}, {0x0402, "bg-BG"},
    {0x0445, "bn-IN"}, {0x0851, "bo-BT"}, {0x0451, "bo-CN"}, {0x047E, "br-FR"}, {0x201A, "bs-Cyrl-BA"},
    {0x141A, "bs-Latn-BA"}, {0x0403, "ca-ES"}, {0x0405, "cs-CZ"}, {0x0452, "cy-GB"}, {0x0406, "da-DK"},
    {0x0C07, "de-AT"}, {0x0807, "de-CH"}, {0x0407, "de-DE"}, {0x1407, "de-LI"}, {0x1007, "de-LU"},
    {0x082E, "dsb-DE"}, {0x0465, "dv-MV"}, {0x0408, "el-GR"}, {0x2409, "en-029"}, {0x0C09, "en-AU"},
    {0x2809, "en-BZ"}, {0x1009, "en-CA"}, {0x0809, "en-GB"}, {0x1809, "en-IE"}, {0x4009, "en-IN"},
    {0x2009, "en-JM"}, {0x4409, "en-MY"}, {0x1409, "en-NZ"}, {0x3409, "en-PH"}, {0x4809, "en-SG"},
    {0x2C09, "en-TT"}, {0x0409, "en-US"}, {0x1C09, "en-ZA"}, {0x3009, "en-ZW"}, {0x2C0A, "es-AR"},
    {0x400A, "es-BO"}, {0x340A, "es-CL"}, {0x240A, "es-CO"}, {0x140A, "es-CR"}, {0x1C0A, "es-DO"},
    {0x300A, "es-EC"}, {0x0C0A, "es-ES"}, {0x100A, "es-GT"}, {0x480A, "es-HN"}, {0x080A, "es-MX"},
    {0x4C0A, "es-NI"}, {0x180A, "es-PA"}, {0x280A, "es-PE"}, {0x500A, "es-PR"}, {0x3C0A, "es-PY"},
    {0x440A, "es-SV"}, {0x540A, "es-US"}, {0x380A, "es-UY"}, {0x200A, "es-VE"}, {0x0425, "et-EE"},
    {0x042D, "eu-ES"}, {0x0429, "fa-IR"}, {0x040B, "fi-FI"}, {0x0464, "fil-PH"}, {0x0438, "fo-FO"},
    {0x080C, "fr-BE"}, {0x0C0C, "fr-CA"}, {0x100C, "fr-CH"}, {0x040C, "fr-FR"}, {0x140C, "fr-LU"},
    {0x180C, "fr-MC"}, {0x0462, "fy-NL"}, {0x083C, "ga-IE"}, {0x048C, "gbz-AF"}, {0x0456, "gl-ES"},
    {0x0484, "gsw-FR"}, {0x0447, "gu-IN"}, {0x0468, "ha-Latn-NG"}, {0x040D, "he-IL"}, {0x0439, "hi-IN"},
    {0x101A, "hr-BA"}, {0x041A, "hr-HR"}, {0x040E, "hu-HU"}, {0x042B, "hy-AM"}, {0x0421, "id-ID"},
    {0x0470, "ig-NG"}, {0x0478, "ii-CN"}, {0x040F, "is-IS"}, {0x0810, "it-CH"}, {0x0410, "it-IT"},
    {0x045D, "iu-Cans-CA"}, {0x085D, "iu-Latn-CA"}, {0x0411, "ja-JP"}, {0x0437, "ka-GE"}, {0x0453, "kh-KH"},
    {0x043F, "kk-KZ"}, {0x046F, "kl-GL"}, {0x044B, "kn-IN"}, {0x0412, "ko-KR"}, {0x0457, "kok-IN"},
    {0x0440, "ky-KG"}, {0x046E, "lb-LU"}, {0x0454, "lo-LA"}, {0x0427, "lt-LT"}, {0x0426, "lv-LV"},
    {0x0481, "mi-NZ"}, {0x042F, "mk-MK"}, {0x044C, "ml-IN"}, {0x0450, "mn-Cyrl-MN"}, {0x0850, "mn-Mong-CN"},
    {0x047C, "moh-CA"}, {0x044E, "mr-IN"}, {0x083E, "ms-BN"}, {0x043E, "ms-MY"}, {0x043A, "mt-MT"},
    {0x0414, "nb-NO"}, {0x0461, "ne-NP"}, {0x0813, "nl-BE"}, {0x0413, "nl-NL"}, {0x0814, "nn-NO"},
    {0x046C, "ns-ZA"}, {0x0482, "oc-FR"}, {0x0448, "or-IN"}, {0x0446, "pa-IN"}, {0x0415, "pl-PL"},
    {0x0463, "Pashto (Afghanistan)"}, {0x0416, "pt-BR"}, {0x0816, "pt-PT"}, {0x0486, "qut-GT"},
    {0x046B, "quz-BO"}, {0x086B, "quz-EC"}, {0x0C6B, "quz-PE"}, {0x0417, "rm-CH"}, {0x0418, "ro-RO"},
    {0x0419, "ru-RU"}, {0x0487, "rw-RW"}, {0x044F, "sa-IN"}, {0x0485, "sah-RU"}, {0x0C3B, "se-FI"},
    {0x043B, "se-NO"}, {0x083B, "se-SE"}, {0x045B, "si-LK"}, {0x041B, "sk-SK"}, {0x0424, "sl-SI"},
    {0x183B, "sma-NO"}, {0x1C3B, "sma-SE"}, {0x103B, "smj-NO"}, {0x143B, "smj-SE"}, {0x243B, "smn-FI"},
    {0x203B, "sms-FI"}, {0x041C, "sq-AL"}, {0x1C1A, "sr-Cyrl-BA"}, {0x0C1A, "sr-Cyrl-CS"},
    {0x181A, "sr-Latn-BA"}, {0x081A, "sr-Latn-CS"}, {0x081D, "sv-FI"}, {0x041D, "sv-SE"}, {0x0441, "sw-KE"},
    {0x045A, "syr-SY"}, {0x0449, "ta-IN"}, {0x044A, "te-IN"}, {0x0428, "tg-Cyrl-TJ"}, {0x041E, "th-TH"},
    {0x0442, "tk-TM"}, {0x085F, "tmz-Latn-DZ"}, {0x0432, "tn-ZA"}, {0x0820, "tr-IN"}, {0x041F, "tr-TR"},
    {0x0444, "tt-RU"}, {0x0480, "ug-CN"}, {0x0422, "uk-UA"}, {0x0420, "ur-PK"}, {0x0843, "uz-Cyrl-UZ"},
    {0x0443, "uz-Latn-UZ"}, {0x042A, "vi-VN"}, {0x042E, "wen-DE"}, {0x0488, "wo-SN"}, {0x0434, "xh-ZA"},
    {0x046A, "yo-NG"}, {0x0804, "zh-CN"}, {0x0C04, "zh-HK"}, {0x1404, "zh-MO"}, {0x1004, "zh-SG"},
    {0x0404, "zh-TW"}, {0x0435, "zu-ZA"},
}};
// clang-format on

std::string LocaleNameFromLangId(int32_t lang_id) {
    // Linear search; the first row with the identifier wins.
    for (const LocaleRow& row : LocaleTable)
        if (row.lang_id == lang_id) return row.name;
    // The fallback identifier is in the table, so the recursion stops after one step.
    return LocaleNameFromLangId(kEnglishUs);
}

std::string UserUiLocaleName() {
    std::string name;
    // The first variable that is set and non-empty wins, in this order.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    // "de_DE.UTF-8@euro" becomes "de_DE" and then "de-DE"; with neither '.' nor '@' the whole name
    // stays.
    name = name.substr(0, name.find_first_of(".@"));
    std::replace(name.begin(), name.end(), '_', '-');
    // Matching is exact and case-sensitive, so "C", "POSIX", an empty name or a bare "de" all fall
    // back to en-US.
    for (const LocaleRow& row : LocaleTable)
        if (name == row.name) return name;
    return LocaleNameFromLangId(kEnglishUs);
}

LanguageDialogRunner* SetLanguageDialogRunner(LanguageDialogRunner* runner) {
    return std::exchange(language_dialog_runner, runner);
}

bool RunLanguageDialog() {
    if (!language_dialog_runner) return false;
    // A fresh model for each showing, so the list reflects the files present now; SetupWindow must
    // run before Run so the current file is preselected.
    translator::TChooseLangModel dialog;
    dialog.SetupWindow();
    return language_dialog_runner->Run(dialog);
}

void SaveLanguageChoice() {
    platform::OpenSettingsKey(platform::kSettingsWrite)->WriteString(kLanguageFileValue, CurrentLanguageFile);
}

bool SelectAndLoadLanguage() {
    bool named = true;
    // A read that throws Registry::Exception is treated as "no stored choice".
    try {
        CurrentLanguageFile =
            platform::OpenSettingsKey(platform::kSettingsRead)->ReadString(kLanguageFileValue);
    } catch (const Registry::Exception&) {
        named = false;
    }
    if (named) {
        // A stored choice that loads ends here, with no dialog and no rewrite of the setting. If
        // it fails, the stored name stays current, and the dialog preselects it when it is listed.
        if (LoadVerified(CurrentLanguageFile)) {
            TranslationLoaded = true;
            return true;
        }
    } else {
        // With no stored choice, the file for the user's locale is proposed.
        CurrentLanguageFile = LanguageFilePath(UserUiLocaleName());
        // Only a probe: nothing counts as loaded until the user has chosen.
        if (!ReadTranslationFile(CurrentLanguageFile, true)) CurrentLanguageFile = LanguageFilePath("en-US");
    }
    // A pick that fails to load shows the dialog again. The choice is saved only after a
    // successful load, so a file that does not load is never stored.
    for (;;) {
        if (!RunLanguageDialog()) return false;
        if (LoadVerified(CurrentLanguageFile)) {
            SaveLanguageChoice();
            TranslationLoaded = true;
            return true;
        }
    }
}

bool ChangeLanguage() {
    // The file the session runs with, restored on every way out.
    const std::string running = CurrentLanguageFile;
    for (;;) {
        if (!RunLanguageDialog()) {
            // Earlier OK presses whose files failed to load may have changed CurrentLanguageFile,
            // so cancelling puts it back.
            CurrentLanguageFile = running;
            return false;
        }
        if (LoadVerified(CurrentLanguageFile)) break;
    }
    SaveLanguageChoice();
    // Both texts are fetched while the new file is loaded, so the notice appears in the new
    // language.
    std::u16string caption = Translate("Message");
    std::u16string text = Translate("LangRestart");
    // The running file is reloaded so the rest of the session keeps its texts; the result of that
    // reload is not checked.
    CurrentLanguageFile = running;
    LoadVerified(CurrentLanguageFile);
    ShowMessageBox(nullptr, text, caption, MB_OK);
    return true;
}

}  // namespace foundation

namespace translator {

// Clears everything first, so it can be called again on the same model.
void TChooseLangModel::SetupWindow() {
    using foundation::CurrentLanguageFile;
    entries_.clear();
    records_.clear();
    static_text_.clear();
    selection_ = -1;
    for (const std::string& file : foundation::ListTranslationFiles()) {
        // A file without a language name gets no list entry, but its "Langmess---" text is still
        // collected. A record's index is its position in entries_, so list positions and records
        // stay aligned.
        std::string name = foundation::ReadLanguageName(file);
        if (!name.empty()) {
            auto index = static_cast<int32_t>(entries_.size());
            entries_.push_back(name);
            records_.push_back({index, file});
            // Preselection compares the strings exactly, so the listed path must be spelled the
            // same way as CurrentLanguageFile.
            if (file == CurrentLanguageFile) selection_ = index;
        }
        std::string message = foundation::ReadTranslationEntry(file, "Langmess---");
        if (!message.empty()) {
            // Messages are joined with newlines in file order.
            if (!static_text_.empty()) static_text_ += '\n';
            static_text_ += message;
        }
    }
    // With no match the first entry is selected; with no entries the selection stays -1.
    if (selection_ < 0 && !entries_.empty()) selection_ = 0;
}

void TChooseLangModel::CmOk() {
    // A selection of -1, or one no record has, matches nothing and leaves CurrentLanguageFile as
    // it was.
    for (const Record& record : records_)
        if (record.index == selection_) foundation::CurrentLanguageFile = record.file;
}

}  // namespace translator
