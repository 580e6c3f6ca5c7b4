#pragma once
// The projection dialog (resource 4017): the chart projection, or the automatic choice, and
// night vision.

#include <cstdint>

#include "foundation/controls/dialog_controls.h"

namespace observer {

class TProjectionDialog {
  public:
    static constexpr int32_t kResourceId = 4017;
    // Radio buttons in position order: position i is ProjectionKind i, position 4 automatic.
    static constexpr int32_t kRadioIds[5] = {701, 702, 703, 704, 705};
    static constexpr int32_t kAutomaticPosition = 4;
    static constexpr int32_t kNightVisionId = 203;
    // The hidden static that marks where the projection picture goes.
    static constexpr int32_t kPictureAreaId = 801;

    explicit TProjectionDialog(foundation::DialogControls& controls) : controls_(controls) {}

    void SetupWindow();
    // A radio button was clicked.
    void EvSelectionChanged();
    // Stores the projection, then switches night vision when 203 differs from it.
    void CmOk();
    void CmCancel() {}

    int32_t Position() const { return position_; }
    // Resource number of the picture of the selected position (none of them ship).
    int32_t PictureResource(bool night_vision) const { return 2200 + position_ + (night_vision ? 500 : 0); }

  private:
    int32_t CheckedPosition() const;
    foundation::DialogControls& controls_;
    int32_t position_ = 0;
};

}  // namespace observer
