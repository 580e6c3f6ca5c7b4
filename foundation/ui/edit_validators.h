#pragma once
// The program's edit validators as toolkit validators over the rules of
// foundation/controls/edit_validators.h: a change refused while typing is undone (text and
// caret restored), Validate shows the refusal through the message boxes with the dialog as
// owner and leaves the focus in the edit, and the transfer runs the rules' Transfer.

#include <wx/textctrl.h>
#include <wx/validate.h>

#include <memory>
#include <string>
#include <type_traits>

#include "foundation/controls/edit_validators.h"

class TValidatorAdapter : public wxValidator {
  public:
    explicit TValidatorAdapter(std::shared_ptr<foundation::EditValidatorRules> rules);
    TValidatorAdapter(const TValidatorAdapter& other);

    wxObject* Clone() const override { return new TValidatorAdapter(*this); }
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;
    void SetWindow(wxWindow* window) override;

    // The dialog's transfer buffer of this field (not owned), or null for none.
    void SetTransferBuffer(void* buffer) { buffer_ = buffer; }
    foundation::EditValidatorRules& Rules() const { return *rules_; }

  private:
    void EvText(wxCommandEvent& event);
    wxTextEntry* Entry() const;

    std::shared_ptr<foundation::EditValidatorRules> rules_;
    void* buffer_ = nullptr;
    std::u16string previous_;
    long previous_caret_ = 0;
    bool updating_ = false;
};

template <class R>
class TRulesValidator : public TValidatorAdapter {
  public:
    template <class... Args>
    requires std::is_constructible_v<R, Args...>
    explicit TRulesValidator(Args&&... args)
        : TValidatorAdapter(std::make_shared<R>(std::forward<Args>(args)...)) {}
};

#define NORVANE_VALIDATOR(Name, Rules)                               \
    class Name : public TRulesValidator<Rules> {                     \
      public:                                                        \
        using TRulesValidator<Rules>::TRulesValidator;               \
        wxObject* Clone() const override { return new Name(*this); } \
    }

NORVANE_VALIDATOR(TTimeStringValidator, foundation::TimeStringRules);
NORVANE_VALIDATOR(TLengthStringValidator, foundation::LengthStringRules);
NORVANE_VALIDATOR(TAngSizeStringValidator, foundation::AngSizeStringRules);
NORVANE_VALIDATOR(TYearRangeValidator, foundation::YearRangeRules);
// (minimum, maximum, message index, caption index): indexes into the string table.
NORVANE_VALIDATOR(TMyIntRangeValidator, foundation::IntRangeRules);
// (minimum, maximum)
NORVANE_VALIDATOR(TMyRangeValidator, foundation::RangeRules);
// (picture, auto-fill)
NORVANE_VALIDATOR(TMyPXPictureValidator, foundation::PictureRules);

#undef NORVANE_VALIDATOR

// Magnitudes; the transfer option makes it exchange an int32 with its buffer.
class TMvValidator : public TRulesValidator<foundation::MagnitudeRules> {
  public:
    using TRulesValidator::TRulesValidator;
    wxObject* Clone() const override { return new TMvValidator(*this); }
    void SetTransferOption(bool on) {
        static_cast<foundation::MagnitudeRules&>(Rules()).SetTransferOption(on);
    }
};
