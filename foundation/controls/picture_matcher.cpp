/*
 * Parses an edit picture once into a tree of items, then answers whole-text, prefix and auto-fill
 * questions by backtracking over that tree. Parser turns the picture into nested sequences.
 * Matcher walks a sequence with a continuation that receives the position reached so far, trying
 * alternatives in order until some continuation succeeds. In prefix mode, running out of text at a
 * character item counts as success; in auto-fill mode, that point instead records which character
 * could come next. AutoFill repeats the walk, appending a literal as long as it is the only
 * possibility.
 */
#include "foundation/controls/picture_matcher.h"

#include <functional>
#include <optional>
#include <set>

namespace foundation {

struct PictureMatcher::Item {
    enum class Kind { Literal, Digit, Letter, Any, Optional, Group, Repeat } kind;
    char16_t literal = 0;
    std::vector<Sequence> alternatives;  // Optional and Group
    std::vector<Item> repeated;          // Repeat: one item
    int count = -1;                      // Repeat: -1 any number
};

namespace {

using Item = PictureMatcher::Item;
using Sequence = PictureMatcher::Sequence;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Every code unit from 0x80 up counts as a letter, so all non-ASCII characters pass `?`.
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0x80; }

class Parser {
  public:
    explicit Parser(std::u16string_view picture) : p_(picture) {}

    // Reads items up to `close` and consumes it, and an unclosed bracket ends at the picture's
    // end. Commas split alternatives only inside brackets, because the top level passes 0 and a
    // comma there becomes a literal; for example, "a,bc}" read with close '}' gives the sequences
    // {a} and {b,c}.
    std::vector<Sequence> Alternatives(char16_t close) {
        std::vector<Sequence> result(1);
        while (i_ < p_.size() && p_[i_] != close) {
            if (p_[i_] == u',' && close != 0) {
                ++i_;
                result.emplace_back();
                continue;
            }
            result.back().push_back(ParseItem());
        }
        if (i_ < p_.size()) ++i_;  // the closing bracket
        return result;
    }

  private:
    // Each call consumes at least one picture character, which keeps the loop in Alternatives
    // advancing.
    Item ParseItem() {
        const char16_t c = p_[i_++];
        Item item{};
        switch (c) {
            case u'#':
                item.kind = Item::Kind::Digit;
                break;
            case u'?':
                item.kind = Item::Kind::Letter;
                break;
            case u'@':
                item.kind = Item::Kind::Any;
                break;
            case u'[':
                item.kind = Item::Kind::Optional;
                item.alternatives = Alternatives(u']');
                break;
            case u'{':
                item.kind = Item::Kind::Group;
                item.alternatives = Alternatives(u'}');
                break;
            case u'*': {
                item.kind = Item::Kind::Repeat;
                int count = -1;
                while (i_ < p_.size() && IsDigit(p_[i_]))
                    count = (count < 0 ? 0 : count * 10) + (p_[i_++] - u'0');
                item.count = count;
                if (i_ < p_.size()) item.repeated.push_back(ParseItem());
                break;
            }
            case u';':
                item.kind = Item::Kind::Literal;
                // A `;` at the very end of the picture stands for itself.
                item.literal = i_ < p_.size() ? p_[i_++] : c;
                break;
            default:
                item.kind = Item::Kind::Literal;
                item.literal = c;
        }
        return item;
    }

    std::u16string_view p_;
    size_t i_ = 0;
};

// What may come next at the end of a text: one literal, a class, or the end of the picture.
struct Next {
    std::set<char16_t> literals;
    bool other = false;  // a class item or the end
};

// Backtracking over the items with a continuation for what follows them.
class Matcher {
  public:
    using Cont = std::function<bool(size_t)>;

    Matcher(std::u16string_view text, bool prefix, Next* next) : text_(text), prefix_(prefix), next_(next) {}

    // Matches the items from `index` on and hands the end position to `k`; a false from `k` makes
    // the enclosing choice try its next option.
    bool Seq(const Sequence& seq, size_t index, size_t pos, const Cont& k) {
        if (index == seq.size()) return k(pos);
        return One(seq[index], pos, [&](size_t p) { return Seq(seq, index + 1, p, k); });
    }

    bool One(const Item& item, size_t pos, const Cont& k) {
        switch (item.kind) {
            case Item::Kind::Literal:
            case Item::Kind::Digit:
            case Item::Kind::Letter:
            case Item::Kind::Any: {
                // At the end of the text, auto-fill mode notes the needed item and fails so that
                // every branch gets explored. Prefix mode succeeds, since a later character could
                // still satisfy the item, and whole-text mode fails.
                if (pos == text_.size()) {
                    if (next_) {
                        if (item.kind == Item::Kind::Literal)
                            next_->literals.insert(item.literal);
                        else
                            next_->other = true;
                        return false;
                    }
                    return prefix_;
                }
                if (!Accepts(item, text_[pos])) return false;
                return k(pos + 1);
            }
            case Item::Kind::Optional:
                for (const Sequence& alt : item.alternatives) {
                    if (Seq(alt, 0, pos, k)) return true;
                }
                // The optional part is skipped only after every alternative inside it has failed
                // with the rest of the picture.
                return k(pos);
            case Item::Kind::Group:
                for (const Sequence& alt : item.alternatives) {
                    if (Seq(alt, 0, pos, k)) return true;
                }
                // Unlike Optional, a group must match one of its alternatives.
                return false;
            case Item::Kind::Repeat:
                return Repeat(item, item.count, pos, k);
        }
        return false;
    }

  private:
    // A counted repeat recurses with one fewer, so "*3#" matches three digits before calling `k`;
    // an unbounded repeat tries one more round before falling back to stopping.
    bool Repeat(const Item& item, int remaining, size_t pos, const Cont& k) {
        if (remaining == 0) return k(pos);
        if (remaining < 0) {
            // Another round only when it consumes text, so an empty item cannot loop.
            if (One(item.repeated[0], pos, [&](size_t p) { return p > pos && Repeat(item, -1, p, k); }))
                return true;
            return k(pos);
        }
        return One(item.repeated[0], pos, [&](size_t p) { return Repeat(item, remaining - 1, p, k); });
    }

    static bool Accepts(const Item& item, char16_t c) {
        switch (item.kind) {
            case Item::Kind::Literal:
                return c == item.literal;
            case Item::Kind::Digit:
                return IsDigit(c);
            case Item::Kind::Letter:
                return IsLetter(c);
            default:
                return true;
        }
    }

    std::u16string_view text_;
    bool prefix_;
    Next* next_;
};

}  // namespace

// The top level reads with close 0, so it runs to the picture's end. Alternatives starts with one
// sequence, so front() always exists.
PictureMatcher::PictureMatcher(std::u16string_view picture) : root_(std::make_unique<Sequence>()) {
    Parser parser(picture);
    auto alternatives = parser.Alternatives(0);
    *root_ = std::move(alternatives.front());
}

PictureMatcher::~PictureMatcher() = default;

bool PictureMatcher::Matches(std::u16string_view text) const {
    Matcher m(text, false, nullptr);
    // Only a continuation that reaches the end of the text succeeds, so a match that stops short
    // is refused.
    return m.Seq(*root_, 0, 0, [&](size_t p) { return p == text.size(); });
}

bool PictureMatcher::MatchesPrefix(std::u16string_view text) const {
    Matcher m(text, true, nullptr);
    // The continuation is the same as in Matches; prefix_ is what lets running out of text
    // succeed.
    return m.Seq(*root_, 0, 0, [&](size_t p) { return p == text.size(); });
}

void PictureMatcher::AutoFill(std::u16string& text) const {
    for (;;) {
        Next next;
        Matcher m(text, false, &next);
        // The continuation always returns false, so every way of matching the text is explored and
        // each records what it needs next.
        m.Seq(*root_, 0, 0, [&](size_t p) {
            if (p == text.size()) next.other = true;  // the picture may end here
            return false;
        });
        // The loop stops when the picture may end, when a class item could follow, or when there
        // are no literals or several. For example, picture "##/##" with text "12" appends '/', and
        // the next round stops at the digit item.
        if (next.other || next.literals.size() != 1) return;
        text += *next.literals.begin();
    }
}

}  // namespace foundation
