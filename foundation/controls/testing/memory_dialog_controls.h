#pragma once
// DialogControls kept in memory, for tests of dialog models: every SetText is recorded and
// handed to `onTextChanged`, as a real edit control notifies its dialog.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/controls/dialog_controls.h"

namespace foundation {

class MemoryDialogControls : public DialogControls {
  public:
    struct Item {
        std::string text;
        int32_t data;
    };
    std::map<int32_t, std::string> texts;
    std::map<int32_t, bool> checks;
    // Only the off states are stored, so an id missing from disabled or hidden counts as enabled
    // or shown. Enable(id, true) and Show(id, true) erase the id rather than insert it.
    std::set<int32_t> disabled;
    std::set<int32_t> hidden;
    std::map<int32_t, std::vector<Item>> items;
    // A selection of -1 means none, and an id with no entry here also reads as -1.
    std::map<int32_t, int32_t> selections;
    int32_t focus = 0;
    std::function<void(int32_t)> onTextChanged;

    std::string Text(int32_t id) const override {
        auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    // The text is stored before the callback runs, so a listener that calls Text(id) sees the new
    // value. With no listener set, the call is skipped.
    void SetText(int32_t id, std::string_view text) override {
        texts[id] = std::string(text);
        if (onTextChanged) onTextChanged(id);
    }
    // Typing: sets the text and notifies.
    void Type(int32_t id, std::string_view text) { SetText(id, text); }
    bool Checked(int32_t id) const override {
        auto it = checks.find(id);
        return it != checks.end() && it->second;
    }
    void SetChecked(int32_t id, bool checked) override { checks[id] = checked; }
    void Enable(int32_t id, bool enabled) override {
        if (enabled)
            disabled.erase(id);
        else
            disabled.insert(id);
    }
    bool Enabled(int32_t id) const { return !disabled.contains(id); }
    void Show(int32_t id, bool shown) override {
        if (shown)
            hidden.erase(id);
        else
            hidden.insert(id);
    }
    bool Shown(int32_t id) const { return !hidden.contains(id); }
    int32_t FocusedControl() const override { return focus; }
    void ClearItems(int32_t id) override {
        items[id].clear();
        selections[id] = -1;
    }
    void InsertItem(int32_t id, int32_t index, std::string_view text, int32_t data) override {
        auto& list = items[id];
        // An index below zero or past the end appends. With 2 items, index 5 or -1 inserts at
        // position 2, and index 2 is the end as well.
        if (index < 0 || index > static_cast<int32_t>(list.size())) index = static_cast<int32_t>(list.size());
        list.insert(list.begin() + index, Item{std::string(text), data});
    }
    void DeleteItem(int32_t id, int32_t index) override {
        auto& list = items[id];
        if (index >= 0 && index < static_cast<int32_t>(list.size())) list.erase(list.begin() + index);
        // This check runs even when nothing was erased. The selection is not shifted; it is only
        // cleared when it now points at or past the end. With 3 items and selection 2, deleting
        // index 0 leaves 2 items, 2 >= 2, so the selection becomes -1.
        if (Selection(id) >= static_cast<int32_t>(list.size())) selections[id] = -1;
    }
    int32_t ItemCount(int32_t id) const override {
        auto it = items.find(id);
        return it == items.end() ? 0 : static_cast<int32_t>(it->second.size());
    }
    int32_t ItemData(int32_t id, int32_t index) const override {
        auto it = items.find(id);
        if (it == items.end() || index < 0 || index >= static_cast<int32_t>(it->second.size())) return -1;
        return it->second[index].data;
    }
    std::string ItemText(int32_t id, int32_t index) const {
        auto it = items.find(id);
        if (it == items.end() || index < 0 || index >= static_cast<int32_t>(it->second.size())) return {};
        return it->second[index].text;
    }
    bool Select(int32_t id, int32_t index) override {
        // -1 always succeeds and clears the selection. Any other index must lie in 0..ItemCount-1,
        // or the call returns false and leaves the selection as it was.
        if (index != -1 && (index < 0 || index >= ItemCount(id))) return false;
        selections[id] = index;
        return true;
    }
    int32_t Selection(int32_t id) const override {
        auto it = selections.find(id);
        return it == selections.end() ? -1 : it->second;
    }
};

}  // namespace foundation
