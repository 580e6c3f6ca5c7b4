#pragma once
// A dialog's controls as its model sees them, by control id: texts, check states, enabling,
// visibility, focus and the items of list and combo boxes. The window layer implements it over
// the real controls; tests use an in-memory one (foundation/controls/testing/).

#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

class DialogControls {
  public:
    virtual ~DialogControls() = default;
    // UTF-8. Setting a text notifies the model's change handler as typing would.
    virtual std::string Text(int32_t id) const = 0;
    virtual void SetText(int32_t id, std::string_view text) = 0;
    virtual bool Checked(int32_t id) const = 0;
    virtual void SetChecked(int32_t id, bool checked) = 0;
    virtual void Enable(int32_t id, bool enabled) = 0;
    virtual void Show(int32_t id, bool shown) = 0;
    // The control that has the keyboard focus; 0 for none of the dialog's.
    virtual int32_t FocusedControl() const = 0;
    // List and combo boxes.
    virtual void ClearItems(int32_t id) = 0;
    virtual void InsertItem(int32_t id, int32_t index, std::string_view text, int32_t data) = 0;
    virtual void DeleteItem(int32_t id, int32_t index) = 0;
    virtual int32_t ItemCount(int32_t id) const = 0;
    virtual int32_t ItemData(int32_t id, int32_t index) const = 0;
    // False when `index` is not an item (the selection is then unchanged); -1 clears it.
    virtual bool Select(int32_t id, int32_t index) = 0;
    // -1 for none.
    virtual int32_t Selection(int32_t id) const = 0;
};

}  // namespace foundation
