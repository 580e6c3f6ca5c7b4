/*
 * Shows help through wx's HTML help controller: LoadBook builds a controller for one book file,
 * and Display opens a topic, the contents or the index in it, answering false until a book has
 * loaded.
 */
#include "platform/gui/wx_help.h"

#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>

#include "platform/files/paths.h"
#include "platform/gui/wx_text.h"

namespace platform::gui {

WxHelpBackEnd::WxHelpBackEnd() = default;
WxHelpBackEnd::~WxHelpBackEnd() = default;

bool WxHelpBackEnd::LoadBook(const std::string& book) {
    std::string path = platform::ResolvePathForRead(book + ".htb").string();
    if (!wxFileExists(WxFromUtf8(path))) return false;
    wxLogNull quiet;  // a damaged book shows nothing, as a missing one does
    // The zip file-system handler is registered once per process, and the book is opened through
    // it.
    static bool zip_handler = false;
    if (!zip_handler) {
        wxFileSystem::AddHandler(new wxZipFSHandler);  // owned by wxFileSystem
        zip_handler = true;
    }
    // Each load replaces any earlier controller, and a failed AddBook drops it so that Display
    // answers false.
    controller_ = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE);
    if (controller_->AddBook(wxFileName(WxFromUtf8(path)))) return true;
    controller_.reset();
    return false;
}

bool WxHelpBackEnd::Display(foundation::HelpOwner owner, const std::string&, foundation::HelpCommand command,
                            int32_t data) {
    if (!controller_) return false;
    wxLogNull quiet;
    controller_->SetParentWindow(static_cast<wxWindow*>(const_cast<void*>(owner)));
    switch (command) {
        case foundation::HelpCommand::DisplayTopic:
            // The book name is not used; data goes to the controller as the topic id.
            return controller_->Display(static_cast<int>(data));
        case foundation::HelpCommand::DisplayContents:
            return controller_->DisplayContents();
        case foundation::HelpCommand::DisplayIndex:
            return controller_->DisplayIndex();
    }
    return false;
}

}  // namespace platform::gui
