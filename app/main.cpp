// Entry point of Norvane.

#include <wx/app.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/common/exit_program.h"
#include "foundation/files/startup_log.h"
#include "foundation/globals/program_globals.h"
#include "platform/files/paths.h"
#include "platform/gui/shell_app.h"

// Defines the wxWidgets application object without its own main, so the setup in main below runs
// before control passes to wxEntry.
wxIMPLEMENT_APP_NO_MAIN(platform::gui::ShellApp);

int main(int argc, char** argv) {
    foundation::InitProgramGlobalsOrExit();
    // Every exit through the exit handler closes the startup log before the process ends.
    foundation::SetExitHandler([](int code) {
        foundation::CloseStartupLog();
        std::exit(code);
    });
    std::string error;
    if (!platform::EnterProgramFolder(&error)) {
        std::fprintf(stderr, "Norvane: %s\n", error.c_str());
        return 1;
    }
    return wxEntry(argc, argv);
}
