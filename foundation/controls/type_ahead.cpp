/*
 * Runs type-ahead search for combo boxes, list boxes and list views against a TypeAheadList. Char
 * appends each character to the search text and to a folded copy used for comparison. It keeps the
 * new text only when ComboFindMatch or ListSearch finds an entry, and otherwise restores the
 * previous text. KeyDown sends F3 to ComboFindMatch or ListNext to move past the last match, and
 * for the kinds that start over on navigation keys it calls ResetSearch. The changing_ flag is set
 * while the engine itself selects an entry, so a ResetSearch raised by that selection is ignored
 * once.
 */
#include "foundation/controls/type_ahead.h"

#include <algorithm>

namespace foundation {

namespace {

// Lower-cases A to Z only; every other unit, non-ASCII letters included, is compared as it is.
char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

void FoldInPlace(std::u16string& text) {
    for (char16_t& c : text) c = FoldAscii(c);
}

// UTF-16 surrogate ranges, used so that a backspace removes a whole pair rather than half of a
// character.
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

// search_ is left as it was: with typed_ at 0 the next Char truncates it to nothing first, while
// F3 still finds the old text. changing_ is cleared even when it blocks the reset, so only one
// reset is swallowed.
void TypeAheadEngine::ResetSearch() {
    if (!changing_) {
        typed_ = 0;
        last_match_ = 0;
    }
    changing_ = false;
}

bool TypeAheadEngine::KeyDown(int32_t key) {
    using namespace type_ahead_keys;
    if (key == kF3) {
        // Nothing to look for before the first character.
        if (!search_.empty()) {
            // A combo box continues after last_match_ rather than restarting from the top. Neither
            // kind wraps to the start when the list ends.
            if (kind_ == TypeAheadKind::ComboBox)
                ComboFindMatch(false);
            else
                ListNext();
        }
        return false;
    }
    bool resets = false;
    switch (kind_) {
        case TypeAheadKind::ComboBox:
            // Combo boxes start over on Return, Page Up, Page Down and the arrows, but not on Home
            // or End. List views start over on Return and on every key from Page Up to Down, Home
            // and End included. List boxes never start over on a key.
            resets = key == kReturn || key == kPageUp || key == kPageDown || (key >= kLeft && key <= kDown);
            break;
        case TypeAheadKind::ListView:
            resets = key == kReturn || (key >= kPageUp && key <= kDown);
            break;
        case TypeAheadKind::ListBox:
            break;
    }
    if (resets) ResetSearch();
    return true;
}

void TypeAheadEngine::Truncate(size_t length) {
    typed_ = length;
    search_.resize(length);
    folded_ = search_;
    FoldInPlace(folded_);
}

void TypeAheadEngine::Char(char16_t character) {
    // In a combo box, backspace shortens the search instead of being searched for; the other kinds
    // append it like any other character.
    if (kind_ == TypeAheadKind::ComboBox && character == 8) {
        if (typed_ == 0) return;
        // The min guards against a typed_ longer than the stored text. Example: "abc" with typed_
        // 3 gives length 2, so "ab" is kept.
        size_t length = std::min(typed_, search_.size()) - 1;
        // When the removed unit closes a surrogate pair, its high half is removed too.
        if (length > 0 && IsLowSurrogate(search_[length]) && IsHighSurrogate(search_[length - 1])) --length;
        Truncate(length);
        // If the shortened text matches nothing, one more character (or pair) is dropped without
        // searching again; e.g. "abc" becomes "ab", which is unmatched, so it becomes "a".
        if (typed_ > 0 && !ComboFindMatch(true)) {
            size_t shorter = typed_ - 1;
            if (shorter > 0 && IsLowSurrogate(search_[shorter]) && IsHighSurrogate(search_[shorter - 1]))
                --shorter;
            Truncate(shorter);
        }
        return;
    }
    // Once 255 units are typed, further characters are ignored.
    if (typed_ >= kMaxSearchLength) return;
    const std::u16string before = search_;
    const size_t typed_before = typed_;
    // Drops any old text past the typed part, so after a reset the new character starts a fresh
    // search.
    Truncate(typed_);
    search_ += character;
    folded_ += FoldAscii(character);
    ++typed_;
    const bool found = kind_ == TypeAheadKind::ComboBox ? ComboFindMatch(true) : ListSearch();
    // An unmatched character is forgotten: the search text, the folded text and typed_ return to
    // their values before it.
    if (!found) {
        search_ = before;
        folded_ = before;
        FoldInPlace(folded_);
        typed_ = typed_before;
    }
}

bool TypeAheadEngine::Matches(int32_t index) {
    entry_.clear();
    list_.EntryText(index, entry_);
    // List view entries are compared on their first 259 units only.
    if (kind_ == TypeAheadKind::ListView && entry_.size() > kListViewEntryLength)
        entry_.resize(kListViewEntryLength);
    FoldInPlace(entry_);
    if (entry_.find(folded_) != std::u16string::npos) return !entry_.empty() || folded_.empty();
    // A combo search of two or more units ending in a space also matches an entry that ends with
    // the text before the space. Example: "ab " matches "xab" but not the shorter "ab".
    if (kind_ == TypeAheadKind::ComboBox && folded_.size() > 1 && folded_.back() == u' ' &&
        entry_.size() >= folded_.size()) {
        const std::u16string_view stem(folded_.data(), folded_.size() - 1);
        return std::u16string_view(entry_).ends_with(stem);
    }
    return false;
}

bool TypeAheadEngine::ComboFindMatch(bool from_top) {
    // From the top means starting at index 0; otherwise the search goes on after the previous
    // match.
    if (from_top) last_match_ = -1;
    // The stored search text keeps lower-case letters, as the comparison leaves it.
    search_ = folded_;
    const int32_t count = list_.EntryCount();
    for (int32_t i = last_match_ + 1; i < count; ++i) {
        if (!Matches(i)) continue;
        // The guard covers SelectOnly only. The parent's notification comes after the guard is
        // lifted, so a reset it triggers takes effect.
        changing_ = true;
        list_.SelectOnly(i);
        last_match_ = i;
        changing_ = false;
        list_.NotifySelectionChange();
        return true;
    }
    return false;
}

bool TypeAheadEngine::ListSearch() {
    // Only a multiple-selection list starts at its first selected entry; a single-selection list
    // always starts at 0.
    const int32_t first_selected = list_.MultipleSelection() ? list_.FirstSelected() : -1;
    const int32_t start = first_selected >= 0 ? first_selected : 0;
    const int32_t count = list_.EntryCount();
    for (int32_t i = start; i < count; ++i) {
        if (!Matches(i)) continue;
        // A match at the start entry leaves the selection as it is but still counts as found, so
        // the character is kept.
        if (i != start) SelectMatch(i);
        return true;
    }
    return false;
}

void TypeAheadEngine::ListNext() {
    const int32_t first_selected = list_.MultipleSelection() ? list_.FirstSelected() : -1;
    // Without multiple selection, F3 continues after the last match; entries before the start are
    // not revisited.
    const int32_t start = first_selected >= 0 ? first_selected : last_match_;
    const int32_t count = list_.EntryCount();
    for (int32_t i = start + 1; i < count; ++i) {
        if (Matches(i)) {
            SelectMatch(i);
            return;
        }
    }
}

void TypeAheadEngine::SelectMatch(int32_t index) {
    changing_ = true;
    // A single-selection list view is only focused and shown, without SelectOnly; a list view with
    // multiple selection gets both.
    if (kind_ == TypeAheadKind::ListBox || list_.MultipleSelection()) list_.SelectOnly(index);
    if (kind_ == TypeAheadKind::ListView) list_.FocusAndShow(index);
    last_match_ = index;
    changing_ = false;
}

}  // namespace foundation
