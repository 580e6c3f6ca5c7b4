#pragma once
// DialogControls over the real controls of a window, found by id. Setting an edit's text
// notifies the window as typing does (the models guard against their own writes).

#include <wx/window.h>

#include "foundation/controls/dialog_controls.h"

namespace platform::gui {

class WxDialogControls : public foundation::DialogControls {
  public:
    explicit WxDialogControls(wxWindow* window) : window_(window) {}
    std::string Text(int32_t id) const override;
    void SetText(int32_t id, std::string_view text) override;
    bool Checked(int32_t id) const override;
    void SetChecked(int32_t id, bool checked) override;
    void Enable(int32_t id, bool enabled) override;
    void Show(int32_t id, bool shown) override;
    int32_t FocusedControl() const override;
    void ClearItems(int32_t id) override;
    void InsertItem(int32_t id, int32_t index, std::string_view text, int32_t data) override;
    void DeleteItem(int32_t id, int32_t index) override;
    int32_t ItemCount(int32_t id) const override;
    int32_t ItemData(int32_t id, int32_t index) const override;
    bool Select(int32_t id, int32_t index) override;
    int32_t Selection(int32_t id) const override;

    wxWindow* Find(int32_t id) const;

  private:
    wxWindow* window_;
};

}  // namespace platform::gui
