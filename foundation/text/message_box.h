#pragma once
// The one way a message box reaches the user. The core calls ShowMessageBox; a back end shows
// it: the window layer installs its own, tests install a scripted one, and until then (and in
// tools) the text goes to standard error. Styles and answers keep the values of the Win32
// message box, which callers pass and store.

#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

// Styles (combine one button set with one icon and MB_TASKMODAL).
inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_ICONSTOP = 0x10;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_TASKMODAL = 0x2000;
inline constexpr uint32_t kMessageBoxButtonMask = 0xF;

// Answers.
inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;

// A window the box belongs to, opaque to the core; null for none.
using MessageBoxOwner = const void*;

class MessageBoxLayer {
  public:
    virtual ~MessageBoxLayer() = default;
    // Shows the box and returns the button the user chose.
    virtual int32_t Show(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                         uint32_t style) = 0;
};

// Installs `layer` (not owned; it must outlive its use) and returns the previous one; null
// restores the standard-error back end.
MessageBoxLayer* SetMessageBoxLayer(MessageBoxLayer* layer);

// Shows a box through the installed layer.
int32_t ShowMessageBox(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                       uint32_t style);

// The back end without windows: writes caption and text to standard error and answers without
// committing to anything: IDOK for MB_OK, IDNO for MB_YESNO, IDCANCEL otherwise.
class StandardErrorMessageBoxes : public MessageBoxLayer {
  public:
    int32_t Show(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                 uint32_t style) override;
};

// The notices and errors shown to the user (the text is already translated; the caption is the
// translation of "Message"; OK only; no owner).
void ShowMessage(const std::string& text);
// The same, for reports of damaged or missing data.
void ShowErrorMessage(const std::string& text);
// Reports that loading `name` failed: «Error loading <name> -1» in the user's language.
void ReportLoadError(const std::string& name);

}  // namespace foundation
