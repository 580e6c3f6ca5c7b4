#pragma once
// The message-box back end of the window layer: wx message dialogs with the layer's styles and
// answers. Installed while the toolkit runs; before and after, boxes go to standard error.

#include <wx/msgdlg.h>

#include "foundation/text/message_box.h"

namespace platform::gui {

class WxMessageBoxes : public foundation::MessageBoxLayer {
  public:
    int32_t Show(foundation::MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                 uint32_t style) override;

    // The box being shown, or null (tests read and close it).
    static wxMessageDialog* ShownDialog() { return shown_; }

  private:
    static inline wxMessageDialog* shown_ = nullptr;
};

// Installs the back end for its lifetime.
class InstalledMessageBoxes {
  public:
    InstalledMessageBoxes() : previous_(foundation::SetMessageBoxLayer(&boxes_)) {}
    ~InstalledMessageBoxes() { foundation::SetMessageBoxLayer(previous_); }
    InstalledMessageBoxes(const InstalledMessageBoxes&) = delete;
    InstalledMessageBoxes& operator=(const InstalledMessageBoxes&) = delete;

  private:
    WxMessageBoxes boxes_;
    foundation::MessageBoxLayer* previous_;
};

}  // namespace platform::gui
