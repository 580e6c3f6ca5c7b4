/*
 * Connects toolkit key, character and click events to the type-ahead engine, and adapts a
 * read-only combo box, a list box and a report list view to the engine's list interface. Each
 * control owns an engine built with the control itself as the list, so the engine reads rows
 * through EntryCount and EntryText and moves the selection through FirstSelected, SelectOnly and,
 * for list views, FocusAndShow. Key codes pass through TypeAheadKeyFromWx, and characters go to
 * the engine one UTF-16 unit at a time. The combo box and the list views restart the search on a
 * left click; the list box does not.
 */
#include "foundation/ui/incremental_lists.h"

#include "platform/gui/wx_text.h"

using platform::gui::WideFromWx;
namespace keys = foundation::type_ahead_keys;

// Each numeric-keypad key gives the same engine code as its main-keypad twin, so both keypads
// navigate alike; F3 has no keypad twin.
int32_t TypeAheadKeyFromWx(int wx_key) {
    switch (wx_key) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            return keys::kReturn;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            return keys::kPageUp;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            return keys::kPageDown;
        case WXK_END:
        case WXK_NUMPAD_END:
            return keys::kEnd;
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            return keys::kHome;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            return keys::kLeft;
        case WXK_UP:
        case WXK_NUMPAD_UP:
            return keys::kUp;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            return keys::kRight;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN:
            return keys::kDown;
        case WXK_F3:
            return keys::kF3;
        default:
            return 0;
    }
}

// The engine is captured by reference, so it must live as long as the window's bindings; every
// caller in this file passes the control's own member engine.
void BindTypeAheadEvents(wxWindow* window, foundation::TypeAheadEngine& engine, bool click_resets) {
    window->Bind(wxEVT_KEY_DOWN, [&engine](wxKeyEvent& event) {
        // The toolkit handles the key only when the engine returns true, so keys the engine takes
        // do not also move the toolkit's own selection.
        if (engine.KeyDown(TypeAheadKeyFromWx(event.GetKeyCode()))) event.Skip();
    });
    window->Bind(wxEVT_CHAR, [&engine](wxKeyEvent& event) {
        const wxChar c = event.GetUnicodeKey();
        // Keys without a character, and Tab, Return and Escape, which the dialog handles before
        // any list sees them, go on.
        if (c == WXK_NONE || c == WXK_TAB || c == WXK_RETURN || c == WXK_ESCAPE || event.HasAnyModifiers()) {
            event.Skip();
            return;
        }
        // A character outside the Basic Multilingual Plane becomes two UTF-16 units, so the engine
        // gets two Char calls for it.
        const std::u16string units = WideFromWx(wxString(c));
        for (char16_t unit : units) engine.Char(unit);
    });
    if (click_resets) {
        // Skipped, so the toolkit still handles the click after the engine has restarted its
        // search.
        window->Bind(wxEVT_LEFT_DOWN, [&engine](wxMouseEvent& event) {
            engine.LButtonDown();
            event.Skip();
        });
    }
}

TIncrementalComboBox::TIncrementalComboBox(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                           const wxSize& size, int32_t text_limit)
    : wxComboBox(parent, id, wxEmptyString, position, size, 0, nullptr, wxCB_READONLY),
      engine_(foundation::TypeAheadKind::ComboBox, *this) {
    // A limit of zero or less leaves the toolkit's default length.
    if (text_limit > 0) SetMaxLength(text_limit);
    BindTypeAheadEvents(this, engine_, true);
}

void TIncrementalComboBox::EntryText(int32_t index, std::u16string& text) const {
    text = WideFromWx(GetString(static_cast<unsigned>(index)));
}

void TIncrementalComboBox::NotifySelectionChange() {
    // SetSelection raises no selection event of its own, so one is built here with the index and
    // text a user's choice would carry.
    wxCommandEvent event(wxEVT_COMBOBOX, GetId());
    event.SetEventObject(this);
    event.SetInt(GetSelection());
    event.SetString(GetStringSelection());
    // Processed by the parent's handler directly, so handlers bound on the combo box itself do not
    // see it.
    GetParent()->GetEventHandler()->ProcessEvent(event);
}

TIncrementalListBox::TIncrementalListBox(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                         const wxSize& size, long style)
    : wxListBox(parent, id, position, size, 0, nullptr, style),
      engine_(foundation::TypeAheadKind::ListBox, *this) {
    BindTypeAheadEvents(this, engine_, false);
}

void TIncrementalListBox::EntryText(int32_t index, std::u16string& text) const {
    text = WideFromWx(GetString(static_cast<unsigned>(index)));
}

int32_t TIncrementalListBox::FirstSelected() const {
    wxArrayInt selections;
    GetSelections(selections);
    // -1 when nothing is selected; with several selected, the first one GetSelections reports.
    return selections.empty() ? -1 : selections[0];
}

void TIncrementalListBox::SelectOnly(int32_t index) {
    // In multiple-selection mode SetSelection adds to the selection, so the other rows are cleared
    // first; in single mode it replaces the old one.
    if (HasMultipleSelection()) DeselectAll();
    SetSelection(index);
}

TIncrementalListViewBase::TIncrementalListViewBase(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                                   const wxSize& size, long style)
    : wxListCtrl(parent, id, position, size, style | wxLC_REPORT),
      engine_(foundation::TypeAheadKind::ListView, *this) {
    BindTypeAheadEvents(this, engine_, true);
}

void TIncrementalListViewBase::EntryText(int32_t index, std::u16string& text) const {
    text = WideFromWx(GetItemText(index, 0));
}

int32_t TIncrementalListViewBase::FirstSelected() const {
    // Searching from -1 returns the lowest selected row, or -1 when there is none.
    return static_cast<int32_t>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void TIncrementalListViewBase::SelectOnly(int32_t index) {
    // Every other selected row is cleared; `index` is skipped so it is not deselected and then
    // selected again.
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        if (i != index) SetItemState(i, 0, wxLIST_STATE_SELECTED);
    }
    SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void TIncrementalListViewBase::FocusAndShow(int32_t index) {
    // The focus mark follows the selection, so arrow keys continue from the chosen row;
    // EnsureVisible scrolls it into view.
    SetItemState(index, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    EnsureVisible(index);
}

std::vector<int32_t> TIncrementalListViewBase::GetSelectedIndexes() const {
    std::vector<int32_t> result;
    if (HasFlag(wxLC_SINGLE_SEL)) return result;
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        result.push_back(static_cast<int32_t>(i));
    }
    return result;
}

TIncrementalListWindow::TIncrementalListWindow(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                               const wxSize& size, long style)
    : TIncrementalListViewBase(parent, id, position, size, style) {}

TIncrementalCheckListWindow::TIncrementalCheckListWindow(wxWindow* parent, wxWindowID id,
                                                         const wxPoint& position, const wxSize& size,
                                                         long style)
    : TIncrementalListViewBase(parent, id, position, size, style) {
    // Report rows are selected whole in this toolkit; only the check boxes need asking for.
    EnableCheckBoxes(true);
}
