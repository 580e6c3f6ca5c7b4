/*
 * Walks a TextWindow tree and replaces each non-empty text by its TranslateWide result, either for
 * the whole tree including the root or only for descendants whose control id is listed.
 */
#include "foundation/text/window_texts.h"

#include <algorithm>

#include "foundation/text/translation.h"

namespace foundation {

namespace {

// Depth-first and pre-order: a child is translated before its own children.
void ForEachDescendant(TextWindow& window, const std::function<void(TextWindow&)>& visit) {
    window.ForEachChild([&](TextWindow& child) {
        visit(child);
        ForEachDescendant(child, visit);
    });
}

}  // namespace

void TranslateOneWindowText(TextWindow& window) {
    std::u16string text = window.Text();
    if (text.empty()) return;
    window.SetText(TranslateWide(text));
}

void TranslateWindowTexts(TextWindow* window) {
    if (!window) return;
    TranslateOneWindowText(*window);
    ForEachDescendant(*window, TranslateOneWindowText);
}

void TranslateDialogTexts(TextWindow* window, std::span<const int32_t> ids) {
    if (!window) return;
    // The root itself is never tested, and an id listed twice still translates a window only once.
    ForEachDescendant(*window, [&](TextWindow& child) {
        if (std::find(ids.begin(), ids.end(), child.ControlId()) != ids.end()) TranslateOneWindowText(child);
    });
}

}  // namespace foundation
