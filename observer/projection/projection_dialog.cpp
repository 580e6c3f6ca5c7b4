/*
 * Shows the projection choice as a radio group, with one position per kind plus an automatic one,
 * and a night-vision box. On OK it writes AutoProjection and ProjectionKind and switches night
 * vision through the optional DialogServices callbacks.
 */
#include "observer/projection/projection_dialog.h"

#include "observer/dialogs/dialog_services.h"
#include "observer/projection/projection.h"

namespace observer {

namespace {
bool NightVisionIsOn() { return DialogServices.nightVisionOn && DialogServices.nightVisionOn(); }
}  // namespace

void TProjectionDialog::SetupWindow() {
    position_ = AutoProjection ? kAutomaticPosition : ProjectionKind;
    // A kind outside the group falls back to the first position.
    if (position_ < 0 || position_ > kAutomaticPosition) position_ = 0;
    for (int32_t i = 0; i <= kAutomaticPosition; ++i) controls_.SetChecked(kRadioIds[i], i == position_);
    controls_.SetChecked(kNightVisionId, NightVisionIsOn());
}

int32_t TProjectionDialog::CheckedPosition() const {
    for (int32_t i = 0; i <= kAutomaticPosition; ++i)
        if (controls_.Checked(kRadioIds[i])) return i;
    return position_;
}

void TProjectionDialog::EvSelectionChanged() { position_ = CheckedPosition(); }

void TProjectionDialog::CmOk() {
    position_ = CheckedPosition();
    if (position_ == kAutomaticPosition) {
        AutoProjection = 1;
        // Nothing in this method applies the automatic rule, so the kind stays gnomonic until
        // ApplyAutomaticProjection runs.
        ProjectionKind = 0;
    } else {
        AutoProjection = 0;
        ProjectionKind = position_;
    }
    bool night = controls_.Checked(kNightVisionId);
    if (night != NightVisionIsOn() && DialogServices.setNightVision) DialogServices.setNightVision(night);
}

}  // namespace observer
