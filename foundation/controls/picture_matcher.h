#pragma once
// Edit pictures in the classic picture-validator syntax: literal characters, `#` a digit,
// `?` a letter, `@` any character, `[...]` optional, `{...}` a group, `,` alternatives inside
// a group, `*` repetition of the next item (`*3#` exactly three), `;` takes the next character
// literally. Matched with backtracking.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class PictureMatcher {
  public:
    explicit PictureMatcher(std::u16string_view picture);
    ~PictureMatcher();
    PictureMatcher(const PictureMatcher&) = delete;
    PictureMatcher& operator=(const PictureMatcher&) = delete;

    // The whole text matches the picture.
    bool Matches(std::u16string_view text) const;
    // Some completion of the text matches (the test while typing).
    bool MatchesPrefix(std::u16string_view text) const;
    // Appends the literal characters that every completion of `text` needs next.
    void AutoFill(std::u16string& text) const;

    struct Item;
    using Sequence = std::vector<Item>;

  private:
    std::unique_ptr<Sequence> root_;
};

}  // namespace foundation
