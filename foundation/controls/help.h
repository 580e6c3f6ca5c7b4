#pragma once
// Context help: the program's help book of the loaded language, opened at a dialog's topic, at
// its contents or at its index. The window layer supplies the viewer; without a book (or a
// valid language tag) help requests do nothing.

#include <cstdint>
#include <string>

namespace foundation {

// A window that owns the help viewer, opaque to the core; null for none.
using HelpOwner = const void*;

enum class HelpCommand : int32_t { DisplayTopic = 0x0F, DisplayContents = 1, DisplayIndex = 2 };

class HelpBackEnd {
  public:
    virtual ~HelpBackEnd() = default;
    // Loads the book (a program path without extension); false when it cannot be loaded.
    virtual bool LoadBook(const std::string& book) = 0;
    // Shows the loaded book at `command` (with `data`, the context id of a topic).
    virtual bool Display(HelpOwner owner, const std::string& book, HelpCommand command, int32_t data) = 0;
};
// Installs `back_end` (not owned) and returns the previous one.
HelpBackEnd* SetHelpBackEnd(HelpBackEnd* back_end);

// The binding: "loaded" once a book has loaded, "failed" once loading failed; never retried.
extern bool HtmlHelpLoaded;
extern bool HtmlHelpFailed;

// «i18n\norvane-<tag>» for the loaded translation's valid language tag; empty without one.
std::string HelpBookPath();
// True when help is available (binds it on the first call).
bool BindHtmlHelp();
bool ShowHelpTopic(HelpOwner window, int32_t context_id);
bool ShowHelpContents(HelpOwner window);
bool ShowHelpIndex(HelpOwner window);

}  // namespace foundation
