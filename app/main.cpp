// Entry point of Norvane.

#include <wx/app.h>

#include <cstdio>
#include <string>

#include "foundation/globals/program_globals.h"
#include "platform/files/paths.h"
#include "platform/gui/shell_app.h"

wxIMPLEMENT_APP_NO_MAIN(platform::gui::ShellApp);

int main(int argc, char** argv) {
    foundation::InitProgramGlobalsOrExit();
    std::string error;
    if (!platform::EnterProgramFolder(&error)) {
        std::fprintf(stderr, "Norvane: %s\n", error.c_str());
        return 1;
    }
    return wxEntry(argc, argv);
}
