/*
 * Binds the help book once through the installed back end and sends topic, contents and index
 * requests to it. The result of binding lives in two flags, and after the first attempt neither
 * changes, so a failed load is never retried. Each request builds the book path again from the
 * language tag and gives up when binding fails or the path is empty.
 */
#include "foundation/controls/help.h"

#include <optional>
#include <utility>

#include "foundation/text/translation.h"

namespace foundation {

bool HtmlHelpLoaded = false;
bool HtmlHelpFailed = false;

namespace {

HelpBackEnd* help_back_end = nullptr;

bool Request(HelpOwner window, HelpCommand command, int32_t data) {
    if (!BindHtmlHelp()) return false;
    std::string book = HelpBookPath();
    // The path is recomputed on every request, and an empty one stops the request even after a
    // successful binding.
    if (book.empty()) return false;
    return help_back_end->Display(window, book, command, data);
}

}  // namespace

HelpBackEnd* SetHelpBackEnd(HelpBackEnd* back_end) { return std::exchange(help_back_end, back_end); }

std::string HelpBookPath() {
    // Only a checked tag goes into the path: the translation file is outside input.
    std::optional<std::string> tag = LanguageTag();
    if (!tag) return {};
    return "i18n\\norvane-" + *tag;
}

bool BindHtmlHelp() {
    if (!HtmlHelpLoaded && !HtmlHelpFailed) {
        std::string book = HelpBookPath();
        // Without a back end the first call records a failure, so a back end installed later
        // cannot bind the book.
        if (help_back_end && !book.empty() && help_back_end->LoadBook(book))
            HtmlHelpLoaded = true;
        else
            HtmlHelpFailed = true;
    }
    return HtmlHelpLoaded && !HtmlHelpFailed;
}

bool ShowHelpTopic(HelpOwner window, int32_t context_id) {
    return Request(window, HelpCommand::DisplayTopic, context_id);
}
bool ShowHelpContents(HelpOwner window) { return Request(window, HelpCommand::DisplayContents, 0); }
bool ShowHelpIndex(HelpOwner window) { return Request(window, HelpCommand::DisplayIndex, 0); }

}  // namespace foundation
