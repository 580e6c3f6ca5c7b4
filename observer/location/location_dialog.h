#pragma once
// The location dialog: the observer's place picked from the location database or typed as
// latitude, longitude and elevation, the body the observer stands on, the centre views and the
// absolute position; Add and Remove edit the database at once. Only OK changes the program's
// place, after every field has been validated.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/controls/dialog_controls.h"
#include "observer/location/location_record.h"

namespace observer {

struct PlanetChoice {
    int32_t body;
    int32_t indent;  // blanks before the name
};
// The planet list, in order; ends with body -1.
extern const std::array<PlanetChoice, 38> PlanetChoiceTable;

class TLocationDialog {
  public:
    static constexpr int32_t kComboId = 301, kPlanetListId = 501;
    static constexpr int32_t kLatDegreesId = 101, kLatMinutesId = 102, kLatSecondsId = 103,
                             kLatHundredthsId = 104, kLatSideId = 105;
    static constexpr int32_t kLonDegreesId = 106, kLonMinutesId = 107, kLonSecondsId = 108,
                             kLonHundredthsId = 109, kLonSideId = 110, kHeightId = 111;
    static constexpr int32_t kPlanetocentricId = 201, kHeliocentricId = 202, kAbsoluteId = 203;
    static constexpr int32_t kAddId = 601, kRemoveId = 602, kMapId = 603;
    static constexpr int32_t kLabel1Id = 801, kLabel2Id = 802, kLabel3Id = 803;
    // Names are kept to this many bytes.
    static constexpr size_t kNameBytes = 63;
    // The input dialog's buffer, UTF-16 units with the terminator.
    static constexpr size_t kNameBufferUnits = 40;

    static int32_t ResourceId();

    // Asks for a name, `text` holding the start text and receiving the answer; false on Cancel.
    using AskName = std::function<bool(std::string& text)>;

    TLocationDialog(foundation::DialogControls& controls, AskName ask_name);

    bool Full() const { return full_; }
    foundation::DialogControls& Controls() { return controls_; }

    void SetupWindow();
    // Change of an edit 101 to 111.
    void EvTextChanged(int32_t id);
    void ReadCoordinateEdits();
    void FillCoordinateEdits();
    void UpdateModeLabels();
    void EvPlaceSelected();
    void EvPlanetSelected();
    void CmPlanetocentric();
    void CmHeliocentric();
    // Check box 203: converts the place between the geodetic and the absolute form.
    void CmAbsolute();
    void CmAdd();
    void CmRemove();
    void CmShowMap();
    // Button or check box clicked; dispatches by id.
    void EvCommand(int32_t id);

    // The map's place: the working copy only; OK applies it.
    void SetSiteFromMap(double latitude, double longitude, double height, int32_t home_body, bool centre,
                        bool absolute);
    void GetSite(double* latitude, double* longitude, double* height, int32_t* home_body, bool* centre,
                 bool* absolute) const;

    // Validates every field first; on a refusal shows its message, changes nothing and returns
    // false (the dialog stays open). Otherwise applies the place and returns true.
    bool CmOk();
    void CmCancel();

    int32_t Selected() const { return selected_; }
    bool Planetocentric() const { return planetocentric_; }
    bool Heliocentric() const { return heliocentric_; }
    bool Absolute() const { return absolute_; }
    int32_t HomeBody() const { return homeBody_; }

  private:
    void FillPlanetList();
    void FillLocationCombo();
    void StorePlaceInEntry0(bool with_zone);
    void SelectUserDefined();
    void EnablePlaceControls(bool enabled);
    void ApplyCentreRule();
    void SetCentreChecks();
    void SetTimeZoneFromEntry(const Tsite& chosen);

    foundation::DialogControls& controls_;
    AskName askName_;
    bool full_;
    double latitude_ = 0.0, longitude_ = 0.0, height_ = 0.0;
    int32_t selected_ = 0;
    bool planetocentric_ = false, heliocentric_ = false, absolute_ = false;
    int32_t homeBody_ = 3;
    int32_t zone_ = 127;
    bool editsActive_ = true;
    int32_t startHomeBody_ = 3;
    std::string nameBuffer_;
};

}  // namespace observer
