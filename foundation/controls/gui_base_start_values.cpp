/*
 * Resets the shared state of the language choice, the help binding, the menu hook and the start-up
 * log, so a second call restores the start.
 */
#include "foundation/controls/gui_base_start_values.h"

#include "foundation/controls/help.h"
#include "foundation/controls/message_filter_hook.h"
#include "foundation/files/startup_log.h"
#include "foundation/text/language_choice.h"

namespace foundation {

void InitGuiBaseStartValues() {
    CurrentLanguageFile.clear();
    HtmlHelpLoaded = false;
    HtmlHelpFailed = false;
    HookArmed = false;
    HookTimer = 0;
    StartupLog = FileHandle();
}

}  // namespace foundation
