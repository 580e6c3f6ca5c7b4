#pragma once
// A wx window as the window-text translation sees it: a top-level window's title, an edit
// control's value or any other control's label; its children at any depth (windows of their
// own, such as dialogs it owns, excluded).

#include <wx/window.h>

#include "foundation/text/window_texts.h"

namespace platform::gui {

class WxTextWindow : public foundation::TextWindow {
  public:
    explicit WxTextWindow(wxWindow* window) : window_(window) {}
    std::u16string Text() const override;
    void SetText(std::u16string_view text) override;
    int32_t ControlId() const override;
    void ForEachChild(const std::function<void(foundation::TextWindow&)>& visit) override;

  private:
    wxWindow* window_;
};

}  // namespace platform::gui
