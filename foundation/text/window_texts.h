#pragma once
// Translation of window texts in place: every dialog translates the texts of its window and
// controls once, when it is set up (a text translated twice shows as "$TNF$" + text).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace foundation {

// A window as the translation sees it: its own text (a top-level window's title, a control's
// label or an edit control's value), its control id, and the windows below it.
class TextWindow {
  public:
    virtual ~TextWindow() = default;
    virtual std::u16string Text() const = 0;
    virtual void SetText(std::u16string_view text) = 0;
    virtual int32_t ControlId() const = 0;
    // Calls `visit` for each direct child in the system's order.
    virtual void ForEachChild(const std::function<void(TextWindow&)>& visit) = 0;
};

// Replaces a non-empty text by its translation.
void TranslateOneWindowText(TextWindow& window);
// The window's own text and the texts of all windows below it, at any depth.
void TranslateWindowTexts(TextWindow* window);
// Only the windows below `window` (at any depth) whose control id is in `ids`.
void TranslateDialogTexts(TextWindow* window, std::span<const int32_t> ids);
inline void TranslateDialogTexts(TextWindow* window, std::initializer_list<int32_t> ids) {
    TranslateDialogTexts(window, std::span<const int32_t>(ids.begin(), ids.size()));
}

}  // namespace foundation
