#pragma once
// The type-ahead lists: toolkit lists whose key-down and character events go to the engine of
// foundation/controls/type_ahead.h. Characters never reach the toolkit, so its own first-letter
// search never runs; a left click starts the search over and is passed on. Each is attached to
// a template control by id through the dialog's control factory.

#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>

#include <vector>

#include "foundation/controls/type_ahead.h"

// The engine's key code for a toolkit key, 0 for keys it does not know.
int32_t TypeAheadKeyFromWx(int wx_key);

// Feeds a window's keys and characters to `engine`.
void BindTypeAheadEvents(wxWindow* window, foundation::TypeAheadEngine& engine, bool click_resets);

class TIncrementalComboBox : public wxComboBox, private foundation::TypeAheadList {
  public:
    // A read-only combo box; `text_limit` is the toolkit's limit of its text (0 none).
    TIncrementalComboBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                         int32_t text_limit = 0);
    void ResetSearch() { engine_.ResetSearch(); }
    foundation::TypeAheadEngine& Engine() { return engine_; }

  private:
    int32_t EntryCount() const override { return static_cast<int32_t>(GetCount()); }
    void EntryText(int32_t index, std::u16string& text) const override;
    bool MultipleSelection() const override { return false; }
    int32_t FirstSelected() const override { return GetSelection(); }
    void SelectOnly(int32_t index) override { SetSelection(index); }
    void NotifySelectionChange() override;

    foundation::TypeAheadEngine engine_;
};

class TIncrementalListBox : public wxListBox, private foundation::TypeAheadList {
  public:
    // `style` as wxListBox's (wxLB_SINGLE or wxLB_EXTENDED / wxLB_MULTIPLE).
    TIncrementalListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                        long style = wxLB_SINGLE);
    void ResetSearch() { engine_.ResetSearch(); }
    foundation::TypeAheadEngine& Engine() { return engine_; }

  private:
    int32_t EntryCount() const override { return static_cast<int32_t>(GetCount()); }
    void EntryText(int32_t index, std::u16string& text) const override;
    bool MultipleSelection() const override { return HasMultipleSelection(); }
    int32_t FirstSelected() const override;
    void SelectOnly(int32_t index) override;

    foundation::TypeAheadEngine engine_;
};

// The common part of the two list views (report mode; wxLC_SINGLE_SEL for single selection).
class TIncrementalListViewBase : public wxListCtrl, private foundation::TypeAheadList {
  public:
    TIncrementalListViewBase(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                             long style);
    void ResetSearch() { engine_.ResetSearch(); }
    // The selected entries in ascending order; always empty with single selection.
    std::vector<int32_t> GetSelectedIndexes() const;
    foundation::TypeAheadEngine& Engine() { return engine_; }

  private:
    int32_t EntryCount() const override { return GetItemCount(); }
    void EntryText(int32_t index, std::u16string& text) const override;
    bool MultipleSelection() const override { return !HasFlag(wxLC_SINGLE_SEL); }
    int32_t FirstSelected() const override;
    void SelectOnly(int32_t index) override;
    void FocusAndShow(int32_t index) override;

    foundation::TypeAheadEngine engine_;
};

class TIncrementalListWindow : public TIncrementalListViewBase {
  public:
    TIncrementalListWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                           long style = wxLC_REPORT);
};

// With check boxes and full-row selection.
class TIncrementalCheckListWindow : public TIncrementalListViewBase {
  public:
    TIncrementalCheckListWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                long style = wxLC_REPORT);
};
