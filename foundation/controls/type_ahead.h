#pragma once
// The type-ahead search of the long lists: typed characters collect into a search text, and the
// first entry whose text contains it (ASCII letters without regard to case) is selected; F3
// moves on to the next one. The engine drives a list through TypeAheadList, so the rules run
// without windows; the list controls of the window layer feed it their keys and characters.

#include <cstdint>
#include <string>
#include <vector>

namespace foundation {

// Key codes the engine knows (the values of the Win32 virtual keys).
namespace type_ahead_keys {
inline constexpr int32_t kReturn = 0x0D;
inline constexpr int32_t kPageUp = 0x21;
inline constexpr int32_t kPageDown = 0x22;
inline constexpr int32_t kEnd = 0x23;
inline constexpr int32_t kHome = 0x24;
inline constexpr int32_t kLeft = 0x25;
inline constexpr int32_t kUp = 0x26;
inline constexpr int32_t kRight = 0x27;
inline constexpr int32_t kDown = 0x28;
inline constexpr int32_t kF3 = 0x72;
}  // namespace type_ahead_keys

enum class TypeAheadKind { ComboBox, ListBox, ListView };

// The list a type-ahead control searches.
class TypeAheadList {
  public:
    virtual ~TypeAheadList() = default;
    virtual int32_t EntryCount() const = 0;
    // The text of entry `index` (a list view's first column) into `text`.
    virtual void EntryText(int32_t index, std::u16string& text) const = 0;
    virtual bool MultipleSelection() const = 0;
    // The first selected entry, -1 for none.
    virtual int32_t FirstSelected() const = 0;
    // Combo box and single-selection list box: the current selection; multiple selection: the
    // only selected entry.
    virtual void SelectOnly(int32_t index) = 0;
    // List views: the focused entry, scrolled into view.
    virtual void FocusAndShow(int32_t) {}
    // Combo box: the parent's selection-change notification.
    virtual void NotifySelectionChange() {}
};

class TypeAheadEngine {
  public:
    static constexpr size_t kMaxSearchLength = 255;
    static constexpr size_t kListViewEntryLength = 259;

    TypeAheadEngine(TypeAheadKind kind, TypeAheadList& list) : kind_(kind), list_(list) {}

    // The next typed character starts a new search text; F3 still looks for the old one.
    // Ignored (once) while the engine changes the selection itself.
    void ResetSearch();
    // A key went down; false when it must not reach the control's own handling (F3).
    bool KeyDown(int32_t key);
    // A typed character (never passed on).
    void Char(char16_t character);
    // A left click: the search starts over.
    void LButtonDown() { ResetSearch(); }

    // The search text (what F3 looks for) and the part typed since the last reset.
    const std::u16string& SearchText() const { return search_; }
    size_t TypedLength() const { return typed_; }
    int32_t LastMatch() const { return last_match_; }
    bool Changing() const { return changing_; }

  private:
    bool Matches(int32_t index);
    bool ComboFindMatch(bool from_top);
    bool ListSearch();
    void ListNext();
    void SelectMatch(int32_t index);
    void Truncate(size_t length);

    TypeAheadKind kind_;
    TypeAheadList& list_;
    std::u16string search_;
    std::u16string folded_;  // the search text, ASCII letters lower-cased
    std::u16string entry_;   // the entry being compared
    int32_t last_match_ = 0;
    size_t typed_ = 0;
    bool changing_ = false;
};

}  // namespace foundation
