#pragma once
// The rules of the program's edit validators, apart from any window: what a text must look like
// while it is typed (IsValidInput), as a whole (IsValid), the message shown for a refused text
// (Error) and the exchange with a dialog's transfer buffer (Transfer). The window layer wraps
// each in an adapter of the toolkit's validator. Texts are UTF-16.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/text/message_box.h"

namespace foundation {

class PictureMatcher;

enum class TransferDirection { GetData, SetData, SizeData };

// Caption and text of a refused final text, translated.
struct ValidatorMessage {
    std::u16string caption;
    std::u16string text;
};

class EditValidatorRules {
  public:
    virtual ~EditValidatorRules() = default;
    // While typing: false undoes the change. May complete `text` (auto-fill) unless
    // `suppress_fill`.
    virtual bool IsValidInput(std::u16string& text, bool suppress_fill) const;
    // The text as a whole.
    virtual bool IsValid(std::u16string_view text) const;
    // The message of a refused final text; none for validators that show nothing.
    virtual std::optional<ValidatorMessage> ErrorMessage() const;
    // Shows ErrorMessage, when there is one, with `owner` as the box's owner.
    void Error(MessageBoxOwner owner) const;
    // Exchanges `text` with `buffer`; the size of the data exchanged (0: none).
    virtual int32_t Transfer(std::u16string& text, void* buffer, TransferDirection direction);
};

// The integer at the start of `text` as the C library's atol reads it (leading blanks, a sign,
// digits), saturated to the int32 range instead of overflowing; 0 when there is none.
int32_t LeadingInteger(std::u16string_view text);

// Durations of the time unit set.
class TimeStringRules : public EditValidatorRules {
  public:
    bool IsValid(std::u16string_view text) const override;
    std::optional<ValidatorMessage> ErrorMessage() const override;
};

// Lengths of the length unit set.
class LengthStringRules : public TimeStringRules {
  public:
    bool IsValid(std::u16string_view text) const override;
};

// Angular sizes in sexagesimal form.
class AngSizeStringRules : public TimeStringRules {
  public:
    bool IsValid(std::u16string_view text) const override;
};

// Years -1000000 to 1000000.
class YearRangeRules : public EditValidatorRules {
  public:
    static constexpr int32_t kMinYear = -1000000;
    static constexpr int32_t kMaxYear = 1000000;
    bool IsValid(std::u16string_view text) const override;
    std::optional<ValidatorMessage> ErrorMessage() const override;
};

// An integer range with its message and caption taken from the string table by index
// (id - 40000).
class IntRangeRules : public EditValidatorRules {
  public:
    IntRangeRules(int32_t minimum, int32_t maximum, int32_t message_index, int32_t caption_index)
        : minimum_(minimum),
          maximum_(maximum),
          message_index_(message_index),
          caption_index_(caption_index) {}
    bool IsValid(std::u16string_view text) const override;
    std::optional<ValidatorMessage> ErrorMessage() const override;

  private:
    int32_t minimum_;
    int32_t maximum_;
    int32_t message_index_;
    int32_t caption_index_;
};

// An integer range checked only while typing; the final text is never refused.
class RangeRules : public EditValidatorRules {
  public:
    RangeRules(int32_t minimum, int32_t maximum) : minimum_(minimum), maximum_(maximum) {}
    bool IsValidInput(std::u16string& text, bool suppress_fill) const override;

  private:
    int32_t minimum_;
    int32_t maximum_;
};

// A picture checked only while typing (with optional auto-fill); the final text is never
// refused.
class PictureRules : public EditValidatorRules {
  public:
    PictureRules(std::u16string_view picture, bool auto_fill);
    ~PictureRules() override;
    bool IsValidInput(std::u16string& text, bool suppress_fill) const override;

  private:
    std::unique_ptr<PictureMatcher> matcher_;
    bool auto_fill_;
};

// Star magnitudes 0 to 25 with at most one decimal; exchanges the whole magnitude as an int32
// when the transfer option is set.
class MagnitudeRules : public EditValidatorRules {
  public:
    bool IsValidInput(std::u16string& text, bool suppress_fill) const override;
    int32_t Transfer(std::u16string& text, void* buffer, TransferDirection direction) override;
    void SetTransferOption(bool on) { transfer_ = on; }
    bool TransferOption() const { return transfer_; }

  private:
    bool transfer_ = false;
};

}  // namespace foundation
