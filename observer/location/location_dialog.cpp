/*
 * Runs the location dialog. It edits one observer place (latitude, longitude, height, home body,
 * absolute flag and zone) held in members, shows it in degree, minute and second fields, and on OK
 * writes it into the program-wide site, air and time-zone state. Entry 0 of LocationList mirrors
 * the place being typed: edits, map picks and absolute conversions are stored there, and the combo
 * is switched to it. Named entries from 1 on are inserted in name order. editsActive_ stops text
 * that the dialog writes itself from coming back as user edits. With full_ false, the centre
 * views, absolute positions, planet list and hundredths fields are left out.
 */
#include "observer/location/location_dialog.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "foundation/common/strtoken.h"
#include "foundation/controls/edit_validators.h"
#include "foundation/geometry/frames.h"
#include "foundation/text/message_box.h"
#include "foundation/text/string_table.h"
#include "foundation/text/translation.h"
#include "foundation/text/utf_conversion.h"
#include "foundation/units/unit_sets.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/dialogs/field_numbers.h"
#include "observer/horizon/horizon_points.h"
#include "observer/location/absolute_position.h"
#include "observer/location/location_list.h"
#include "observer/location/location_map.h"
#include "observer/location/site_values.h"
#include "observer/sky/body_access.h"
#include "observer/sky/refraction.h"
#include "observer/time/local_time.h"
#include "observer/time/time_state.h"

namespace observer {

// Rows are in list order: the body number and the indent in spaces that FillPlanetList puts before
// the name. The body -1 row ends the list and is not shown. The first row is body 0, which
// CmHeliocentric relies on when it selects row 0.
const std::array<PlanetChoice, 38> PlanetChoiceTable = {{
    {0, 0},  {1, 0},  {2, 0},  {3, 0},  {10, 5}, {4, 0},  {30, 5}, {31, 5}, {37, 0}, {5, 0},
    {26, 5}, {27, 5}, {28, 5}, {29, 5}, {6, 0},  {12, 5}, {13, 5}, {14, 5}, {15, 5}, {16, 5},
    {17, 5}, {18, 5}, {19, 5}, {7, 0},  {20, 5}, {21, 5}, {22, 5}, {23, 5}, {24, 5}, {8, 0},
    {32, 5}, {33, 5}, {9, 0},  {25, 5}, {34, 0}, {35, 0}, {36, 0}, {-1, 0},
}};

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kPi = std::numbers::pi;

// The leading bytes of `text`, at most `limit`, never splitting a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    // Example: for "aé" (bytes 61 C3 A9) with a limit of 2, byte 2 is a continuation byte, so the
    // cut backs up to 1 and returns "a" rather than half of "é".
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Empty text and text made only of spaces and tabs both count as blank.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// The first UTF-8 character of a text, ASCII letters in upper case.
std::string FirstLetter(std::string_view text) {
    if (text.empty()) return {};
    // Continuation bytes after the lead byte belong to the same character. Only a one-byte ASCII
    // letter is upper-cased; a multi-byte letter is returned as it stands.
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    std::string letter(text.substr(0, n));
    if (n == 1 && letter[0] >= 'a' && letter[0] <= 'z') letter[0] = static_cast<char>(letter[0] - 'a' + 'A');
    return letter;
}

// Whether a side letter means the negative side (south, east): the translated letters first,
// then the Latin ones.
bool IsNegativeSide(std::string_view text, std::initializer_list<const char*> negative_keys,
                    std::initializer_list<const char*> positive_keys, char latin_negative,
                    char latin_positive) {
    // A blank side field counts as the positive side. Because the translated letters are tried
    // first, a translation whose positive letter equals the Latin negative letter still reads as
    // positive.
    std::string letter = FirstLetter(text);
    if (letter.empty()) return false;
    for (const char* key : negative_keys)
        if (letter == FirstLetter(foundation::TranslateUtf8(key))) return true;
    for (const char* key : positive_keys)
        if (letter == FirstLetter(foundation::TranslateUtf8(key))) return false;
    if (letter.size() == 1 && letter[0] == latin_negative) return true;
    (void)latin_positive;
    return false;
}

// The bias is divided by -15, so a Bias of -60 gives zone 4; SetTimeZoneFromEntry turns a zone
// back into a bias of -15 * zone. Integer division truncates toward zero, so any remainder of a
// bias that is not a multiple of 15 is lost.
int32_t ZoneOfCurrentBias() { return (-ObserverTimeZone.Bias) / 15; }

// The text after the first '[' of a name, when it has one.
std::optional<std::string_view> CountryPart(std::string_view name) {
    // Only the first '[' counts. The closing ']' stays in the result and is found by
    // CountriesDiffer.
    size_t open = name.find('[');
    if (open == std::string_view::npos) return std::nullopt;
    return name.substr(open + 1);
}

// When either name lacks a bracketed part, the two count as the same country. Otherwise the parts
// are compared byte by byte up to the first ']': "Lyon [France]" and "Paris [France]" match.
// Running out of either text before reaching a ']' counts as different.
bool CountriesDiffer(std::string_view old_name, std::string_view new_name) {
    auto a = CountryPart(old_name);
    auto b = CountryPart(new_name);
    if (!a || !b) return false;
    for (size_t i = 0;; ++i) {
        if (i >= a->size() || i >= b->size()) return true;
        if ((*a)[i] != (*b)[i]) return true;
        if ((*a)[i] == ']') return false;
    }
}

}  // namespace

int32_t TLocationDialog::ResourceId() { return CompactDialogs ? 5009 : 4009; }

// full_ is read from CompactDialogs once, here; every later full or compact choice in this class's
// methods goes by full_.
TLocationDialog::TLocationDialog(foundation::DialogControls& controls, AskName ask_name)
    : controls_(controls), askName_(std::move(ask_name)), full_(CompactDialogs == 0) {}

// Each item's data is its body number, which FillCoordinateEdits and EvPlanetSelected use to map
// between rows and bodies. Row 0 stays selected until FillCoordinateEdits picks the home body.
void TLocationDialog::FillPlanetList() {
    controls_.ClearItems(kPlanetListId);
    int32_t index = 0;
    for (const PlanetChoice& row : PlanetChoiceTable) {
        if (row.body < 0) break;
        // Until the body table's names exist the list shows the body numbers.
        std::string name = BodyName(row.body);
        if (name.empty()) name = "#" + std::to_string(row.body);
        controls_.InsertItem(kPlanetListId, index++, std::string(static_cast<size_t>(row.indent), ' ') + name,
                             row.body);
    }
    controls_.Select(kPlanetListId, 0);
}

// The list is reloaded each time, so combo index i and LocationList index i name the same entry.
// CmAdd and CmRemove keep the two in step afterwards.
void TLocationDialog::FillLocationCombo() {
    LoadLocationList();
    controls_.ClearItems(kComboId);
    for (size_t i = 0; i < LocationList.size(); ++i)
        controls_.InsertItem(kComboId, static_cast<int32_t>(i), LocationList[i].name,
                             static_cast<int32_t>(i));
}

// An empty list first gets a fresh entry, so index 0 always exists afterwards. with_zone false
// keeps the zone already stored in the entry, which SetSiteFromMap uses.
void TLocationDialog::StorePlaceInEntry0(bool with_zone) {
    if (LocationList.empty()) LocationList.emplace_back(foundation::TranslateUtf8("40300$User defined"));
    Tsite& entry = LocationList[0];
    entry.latitude = latitude_;
    entry.longitude = longitude_;
    entry.height = height_;
    entry.homeBody = static_cast<int8_t>(homeBody_);
    entry.absolute = absolute_ ? 1 : 0;
    if (with_zone) entry.zone = static_cast<int8_t>(zone_);
}

void TLocationDialog::SelectUserDefined() {
    // When entry 0 is already selected nothing is redone. Add is enabled only in the full dialog.
    if (selected_ == 0) return;
    selected_ = 0;
    controls_.Select(kComboId, 0);
    if (full_) controls_.Enable(kAddId, true);
}

void TLocationDialog::EnablePlaceControls(bool enabled) {
    controls_.Enable(kComboId, enabled);
    // Relies on the field ids from kLatDegreesId to kHeightId being consecutive, as EvTextChanged
    // also does. Add is enabled or disabled along with the fields only while entry 0 is selected.
    for (int32_t id = kLatDegreesId; id <= kHeightId; ++id) controls_.Enable(id, enabled);
    controls_.Enable(kAbsoluteId, enabled);
    if (selected_ == 0) controls_.Enable(kAddId, enabled);
}

void TLocationDialog::SetCentreChecks() {
    controls_.SetChecked(kPlanetocentricId, planetocentric_);
    controls_.SetChecked(kHeliocentricId, heliocentric_);
}

// With a centre view, the Sun as home body means heliocentric, any other body planetocentric.
void TLocationDialog::ApplyCentreRule() {
    if (!full_ || !(planetocentric_ || heliocentric_)) return;
    planetocentric_ = homeBody_ != 0;
    heliocentric_ = homeBody_ == 0;
    SetCentreChecks();
}

void TLocationDialog::SetupWindow() {
    // Edits are off during setup so that filling the fields triggers no ReadCoordinateEdits. A
    // valid CurrentLocationIndex other than 0 loads that named entry; otherwise the current site
    // values are loaded and copied into entry 0.
    editsActive_ = false;
    if (full_) FillPlanetList();
    FillLocationCombo();
    selected_ = CurrentLocationIndex;
    if (selected_ < 0 || selected_ >= static_cast<int32_t>(LocationList.size())) selected_ = 0;
    if (selected_ != 0) {
        const Tsite& entry = LocationList[static_cast<size_t>(selected_)];
        latitude_ = entry.latitude;
        longitude_ = entry.longitude;
        height_ = entry.height;
        homeBody_ = entry.homeBody;
        absolute_ = entry.absolute != 0;
        zone_ = entry.zone;
    } else {
        latitude_ = SiteLatitude;
        longitude_ = SiteLongitude;
        height_ = SiteHeight;
        homeBody_ = observer::HomeBody;
        absolute_ = AbsoluteSite != 0;
        zone_ = ZoneOfCurrentBias();
        StorePlaceInEntry0(true);
    }
    // The body at opening. CmOk scales the air pressure and temperature from this body to the body
    // chosen at OK.
    startHomeBody_ = homeBody_;
    controls_.Select(kComboId, selected_);
    planetocentric_ = heliocentric_ = false;
    // The absolute flag loaded above is cleared here. Only the full dialog sets it again, from
    // AbsoluteSite, so the compact dialog never starts in absolute mode.
    absolute_ = false;
    if (full_) {
        // ObserverMode 1 is a centre view: heliocentric when body 0 is home, planetocentric
        // otherwise. Either one disables the place controls.
        if (ObserverMode == 1) {
            planetocentric_ = true;
            if (observer::HomeBody == 0) {
                planetocentric_ = false;
                heliocentric_ = true;
            }
        }
        absolute_ = AbsoluteSite != 0;
        SetCentreChecks();
        if (planetocentric_ || heliocentric_)
            EnablePlaceControls(false);
        else
            controls_.Enable(kAddId, selected_ == 0);
        // The conversion needs the body table.
        if (!DialogServices.computeAllBodies || !DialogServices.bodySurface || RegisteredBodyTable == nullptr)
            controls_.Enable(kAbsoluteId, false);
    }
    FillCoordinateEdits();
    UpdateModeLabels();
    editsActive_ = true;
}

void TLocationDialog::FillCoordinateEdits() {
    // Writes the members into the fields with edits off, then restores the caller's flag, so calls
    // made from setup or from an event handler stay quiet. Latitude gets N or S and a positive
    // magnitude. A surface longitude gets W when positive and E when negative. An absolute
    // longitude is shown as 2 pi minus the stored value, with no side.
    bool saved = editsActive_;
    editsActive_ = false;
    double latitude = latitude_ * kDegreesPerRadian;
    controls_.SetText(kLatSideId, latitude < 0 ? "S" : "N");
    if (latitude < 0) latitude = -latitude;
    double longitude;
    if (absolute_) {
        longitude = (2.0 * kPi - longitude_) * kDegreesPerRadian;
    } else {
        longitude = longitude_ * kDegreesPerRadian;
        controls_.SetText(kLonSideId, foundation::TranslateUtf8(longitude < 0 ? "40326$E" : "40327$W"));
        if (longitude < 0) longitude = -longitude;
    }
    // This amount is added before truncating, so a value lying a hair under a whole unit does not
    // show one unit less. The compact dialog, which has no hundredths field, uses the larger
    // amount.
    const double rounding = full_ ? 2.4240684055476797e-8 : 2.42406840554768e-6;
    // Example in the compact dialog: 12.25 degrees gives 12, then 0.25 * 60 = 15 minutes, then 0
    // seconds. The full dialog also writes the truncated remaining fraction of a second, in
    // hundredths.
    auto split = [&](double degrees, std::array<int32_t, 4> ids, int degree_digits) {
        degrees += rounding;
        int whole = static_cast<int>(degrees);
        double rest = (degrees - whole) * 60.0;
        int minutes = static_cast<int>(rest);
        rest = (rest - minutes) * 60.0;
        int seconds = static_cast<int>(rest);
        controls_.SetText(ids[0], foundation::FormatString("%0*d", degree_digits, whole));
        controls_.SetText(ids[1], foundation::FormatString("%02d", minutes));
        controls_.SetText(ids[2], foundation::FormatString("%02d", seconds));
        if (full_)
            controls_.SetText(ids[3],
                              foundation::FormatString("%02d", static_cast<int>((rest - seconds) * 100.0)));
    };
    split(latitude, {kLatDegreesId, kLatMinutesId, kLatSecondsId, kLatHundredthsId}, 3);
    split(longitude, {kLonDegreesId, kLonMinutesId, kLonSecondsId, kLonHundredthsId}, 2);
    controls_.SetText(kHeightId, std::fabs(height_) < 10000.0 ? foundation::FormatLengthInUnit(height_, 1.0)
                                                              : foundation::FormatLengthText(height_));
    if (full_) {
        controls_.SetChecked(kAbsoluteId, absolute_);
        UpdateMapButton(*this);
        // Selects the planet row whose item data is the home body; when no row matches, the
        // selection stays where it was.
        for (int32_t i = 0, n = controls_.ItemCount(kPlanetListId); i < n; ++i) {
            if (controls_.ItemData(kPlanetListId, i) == homeBody_) {
                controls_.Select(kPlanetListId, i);
                break;
            }
        }
    } else {
        UpdateMapButton(*this);
    }
    editsActive_ = saved;
}

void TLocationDialog::EvTextChanged(int32_t id) {
    // A change in any field from kLatDegreesId to kHeightId re-reads all of the fields.
    if (id >= kLatDegreesId && id <= kHeightId) ReadCoordinateEdits();
}

void TLocationDialog::ReadCoordinateEdits() {
    // Edits are turned off while reading, because resetting a negative height rewrites the field
    // and would otherwise call back here.
    if (!editsActive_) return;
    editsActive_ = false;
    auto integer = [&](int32_t id) { return static_cast<double>(FieldInteger(controls_.Text(id))); };
    // Hundredths are read as a decimal fraction of a second: "5" becomes 0.5 s and "05" becomes
    // 0.05 s. Empty text or text not starting with a digit gives 0, as does the compact dialog.
    auto hundredths = [&](int32_t id) {
        if (!full_) return 0.0;
        std::string digits = controls_.Text(id);
        if (digits.empty() || digits[0] < '0' || digits[0] > '9') return 0.0;
        return FieldNumber("0." + digits) / 3600.0;
    };
    double latitude = integer(kLatDegreesId) + integer(kLatMinutesId) / 60.0 +
                      integer(kLatSecondsId) / 3600.0 + hundredths(kLatHundredthsId);
    latitude_ = latitude * kPi / 180.0;
    if (IsNegativeSide(controls_.Text(kLatSideId), {"40306$S"}, {"40306$N"}, 'S', 'N'))
        latitude_ = -latitude_;
    double longitude = integer(kLonDegreesId) + integer(kLonMinutesId) / 60.0 +
                       integer(kLonSecondsId) / 3600.0 + hundredths(kLonHundredthsId);
    // An absolute longitude is typed as ecliptic degrees and stored as 2 pi - L. A surface
    // longitude is stored west-positive and negated for the east side.
    if (absolute_) {
        longitude_ = AbsoluteLongitudeFromDegrees(longitude);
    } else {
        longitude_ = longitude * kPi / 180.0;
        if (IsNegativeSide(controls_.Text(kLonSideId), {"40326$E", "40306$E"}, {"40327$W", "40306$W"}, 'E',
                           'W'))
            longitude_ = -longitude_;
    }
    // A non-finite height becomes 0. A negative height is clamped to 0 and the field is reset to
    // "0".
    double height = foundation::ParseLengthText(controls_.Text(kHeightId));
    if (!std::isfinite(height)) height = 0.0;
    if (height < 0) {
        height = 0.0;
        controls_.SetText(kHeightId, "0");
    }
    height_ = height;
    // The read place is stored in entry 0 and the combo is switched to it. The centre flags then
    // follow the home body.
    StorePlaceInEntry0(true);
    SelectUserDefined();
    ApplyCentreRule();
    editsActive_ = true;
}

void TLocationDialog::UpdateModeLabels() {
    // The compact dialog has no absolute option and is left alone. In absolute mode both centre
    // views are switched off, the fields are relabelled as ecliptic latitude, ecliptic longitude
    // and distance, and the longitude side field is hidden.
    if (!full_) return;
    controls_.SetChecked(kAbsoluteId, absolute_);
    if (absolute_) {
        planetocentric_ = heliocentric_ = false;
        SetCentreChecks();
        controls_.SetText(kLabel1Id, foundation::TranslateUtf8("40320$Ecl. lat."));
        controls_.SetText(kLabel2Id, foundation::TranslateUtf8("40321$Ecl. long."));
        controls_.SetText(kLabel3Id, foundation::TranslateUtf8("40322$Distance"));
        controls_.Show(kLonSideId, false);
    } else {
        controls_.SetText(kLabel1Id, foundation::TranslateUtf8("40323$Latitude"));
        controls_.SetText(kLabel2Id, foundation::TranslateUtf8("40324$Longitude"));
        controls_.SetText(kLabel3Id, foundation::TranslateUtf8("40325$Elevation"));
        controls_.Show(kLonSideId, true);
    }
    UpdateMapButton(*this);
}

void TLocationDialog::EvPlaceSelected() {
    if (!editsActive_) return;
    editsActive_ = false;
    // Entry 0's current values are saved before leaving it, so coming back to it restores what was
    // typed. A selection out of range falls back to 0.
    if (selected_ == 0) StorePlaceInEntry0(true);
    int32_t selection = controls_.Selection(kComboId);
    if (selection < 0 || selection >= static_cast<int32_t>(LocationList.size())) selection = 0;
    selected_ = selection;
    if (full_) controls_.Enable(kAddId, selected_ == 0 && !planetocentric_ && !heliocentric_);
    const Tsite& entry = LocationList[static_cast<size_t>(selected_)];
    latitude_ = entry.latitude;
    longitude_ = entry.longitude;
    height_ = entry.height;
    homeBody_ = entry.homeBody;
    // The absolute flag is taken from the entry only in the full dialog. Labels are set before the
    // fields are filled, and the map, if its window exists, scrolls to the new place.
    absolute_ = full_ && entry.absolute != 0;
    zone_ = entry.zone;
    UpdateModeLabels();
    ApplyCentreRule();
    FillCoordinateEdits();
    editsActive_ = true;
    if (LocationMapWindow && LocationMapWindow->Created()) ScrollToMarker(*this);
    UpdateMapButton(*this);
}

void TLocationDialog::EvPlanetSelected() {
    int32_t selection = controls_.Selection(kPlanetListId);
    if (selection < 0) return;
    int32_t body = controls_.ItemData(kPlanetListId, selection);
    // Selecting the current body again does nothing. With a centre view on, moving to body 0
    // switches to heliocentric, and moving from body 0 to any other body switches to
    // planetocentric; a move between two other bodies leaves the flags as they are.
    if (body == homeBody_) return;
    if (planetocentric_ || heliocentric_) {
        if (body == 0) {
            heliocentric_ = true;
            planetocentric_ = false;
        } else if (homeBody_ == 0) {
            planetocentric_ = true;
            heliocentric_ = false;
        }
        SetCentreChecks();
    }
    homeBody_ = body;
    // Re-reading the fields stores the place with the new body into entry 0. This does nothing
    // while edits are off.
    ReadCoordinateEdits();
    UpdateMapButton(*this);
}

void TLocationDialog::CmPlanetocentric() {
    if (!full_) return;
    planetocentric_ = controls_.Checked(kPlanetocentricId);
    // Turning the view on clears heliocentric and absolute and disables the place fields; turning
    // it off enables them again.
    if (planetocentric_) {
        heliocentric_ = false;
        controls_.SetChecked(kHeliocentricId, false);
        absolute_ = false;
        controls_.SetChecked(kAbsoluteId, false);
        UpdateModeLabels();
        EnablePlaceControls(false);
    } else {
        EnablePlaceControls(true);
    }
    UpdateMapButton(*this);
}

void TLocationDialog::CmHeliocentric() {
    if (!full_) return;
    heliocentric_ = controls_.Checked(kHeliocentricId);
    if (heliocentric_) {
        planetocentric_ = false;
        controls_.SetChecked(kPlanetocentricId, false);
        absolute_ = false;
        controls_.SetChecked(kAbsoluteId, false);
        UpdateModeLabels();
        EnablePlaceControls(false);
        // Row 0 of the planet list is body 0, from the first row of PlanetChoiceTable.
        controls_.Select(kPlanetListId, 0);
    } else {
        EnablePlaceControls(true);
    }
    UpdateMapButton(*this);
}

void TLocationDialog::CmAbsolute() {
    if (!full_) return;
    bool absolute = controls_.Checked(kAbsoluteId);
    // When the box changes, the stored place is converted between geodetic and absolute form.
    // Without the body services or RegisteredBodyTable, the box is set back and nothing else
    // changes.
    if (absolute != absolute_) {
        if (!DialogServices.computeAllBodies || !DialogServices.bodySurface ||
            RegisteredBodyTable == nullptr) {
            controls_.SetChecked(kAbsoluteId, absolute_);
            return;
        }
        // Bodies are computed for CurrentJd before the home body's radii and orientation are read
        // into the frame.
        DialogServices.computeAllBodies(CurrentJd);
        BodySurface surface = DialogServices.bodySurface(homeBody_);
        SiteFrame frame{surface.equatorialRadius, surface.polarRadius,
                        RegisteredBodyTable->Orientation(homeBody_), EclipticMatrix};
        SitePlace place{latitude_, longitude_, height_};
        // The conversion runs toward the new state: checking the box converts to absolute, and
        // unchecking it converts back to geodetic.
        place = absolute ? ConvertSiteToAbsolute(place, frame) : ConvertSiteFromAbsolute(place, frame);
        latitude_ = place.latitude;
        longitude_ = place.longitude;
        height_ = place.height;
        absolute_ = absolute;
        editsActive_ = false;
        FillCoordinateEdits();
        editsActive_ = true;
        PreviousDaysSinceJ2000 = -1e100;
        if (UpdateFrameStateSlot) UpdateFrameStateSlot();
        // The converted place is stored in entry 0, the combo switches to it, and Add is enabled.
        StorePlaceInEntry0(true);
        SelectUserDefined();
        controls_.Enable(kAddId, true);
    }
    UpdateMapButton(*this);
    UpdateModeLabels();
}

void TLocationDialog::CmAdd() {
    if (!askName_) return;
    // Asks for a name until one is accepted or the prompt is cancelled. nameBuffer_ keeps the last
    // typed text, so a rejected name comes back for correction; it is cleared only after a
    // successful add.
    std::string text = nameBuffer_;
    for (;;) {
        if (!askName_(text)) return;
        nameBuffer_ = text;
        if (IsBlank(text)) {
            foundation::ShowMessage(foundation::TranslateUtf8("40303$Invalid name"));
            continue;
        }
        // Names are cut to kNameBytes bytes without splitting a character. The scan skips entry 0
        // and takes entries from 1 on to be in CompareLocationNames order: the first greater name
        // gives the insert position, an equal name is refused, and when there is neither the new
        // name goes last.
        std::string name = CutUtf8(text, kNameBytes);
        size_t insert_at = LocationList.size();
        bool duplicate = false;
        for (size_t i = 1; i < LocationList.size(); ++i) {
            int order = CompareLocationNames(LocationList[i].name, name);
            if (order == 0) {
                duplicate = true;
                break;
            }
            if (order > 0) {
                insert_at = i;
                break;
            }
        }
        if (duplicate) {
            foundation::ShowMessage(foundation::TranslateUtf8("40304$This name is already in the list"));
            continue;
        }
        Tsite site(name);
        site.latitude = latitude_;
        site.longitude = longitude_;
        site.height = height_;
        site.homeBody = static_cast<int8_t>(homeBody_);
        site.absolute = absolute_ ? 1 : 0;
        // The new entry's zone comes from the current time-zone bias, not from zone_.
        site.zone = static_cast<int8_t>(ZoneOfCurrentBias());
        // The list, the saved file and the combo are all updated at the same index, so combo index
        // and list index stay equal.
        LocationList.insert(LocationList.begin() + static_cast<std::ptrdiff_t>(insert_at), site);
        selected_ = static_cast<int32_t>(insert_at);
        SaveLocationList();
        controls_.InsertItem(kComboId, selected_, name, selected_);
        controls_.Select(kComboId, selected_);
        nameBuffer_.clear();
        return;
    }
}

void TLocationDialog::CmRemove() {
    int32_t selection = controls_.Selection(kComboId);
    // Entry 0 cannot be removed. After removal the same index, which now holds the next entry, is
    // selected, or the previous one when the last entry was removed; EvPlaceSelected then loads
    // it.
    if (selection <= 0 || selection >= static_cast<int32_t>(LocationList.size())) return;
    std::u16string question = foundation::Translate("40305$Remove the selected location?");
    if (foundation::ShowMessageBox(nullptr, question, u"",
                                   foundation::MB_YESNO | foundation::MB_ICONQUESTION) != foundation::IDYES)
        return;
    controls_.DeleteItem(kComboId, selection);
    LocationList.erase(LocationList.begin() + selection);
    SaveLocationList();
    if (!controls_.Select(kComboId, selection)) controls_.Select(kComboId, selection - 1);
    EvPlaceSelected();
}

void TLocationDialog::CmShowMap() {
    ShowLocationMap(*this);
    if (LocationMapWindow && LocationMapWindow->Created()) ScrollToMarker(*this);
    UpdateMapButton(*this);
}

void TLocationDialog::EvCommand(int32_t id) {
    switch (id) {
        case kPlanetocentricId:
            return CmPlanetocentric();
        case kHeliocentricId:
            return CmHeliocentric();
        case kAbsoluteId:
            return CmAbsolute();
        case kAddId:
            return CmAdd();
        case kRemoveId:
            return CmRemove();
        case kMapId:
            return CmShowMap();
        default:
            return;
    }
}

void TLocationDialog::SetSiteFromMap(double latitude, double longitude, double height, int32_t home_body,
                                     bool centre, bool absolute) {
    latitude_ = latitude;
    longitude_ = longitude;
    height_ = height;
    homeBody_ = home_body;
    absolute_ = absolute;
    // A centre view gives heliocentric for body 0 and planetocentric for any other body. Entry 0
    // keeps its zone, and the fields are refilled with edits off so the new values are not read
    // back.
    planetocentric_ = centre;
    heliocentric_ = centre && home_body == 0;
    if (heliocentric_) planetocentric_ = false;
    StorePlaceInEntry0(false);
    editsActive_ = false;
    FillCoordinateEdits();
    SelectUserDefined();
    editsActive_ = true;
}

void TLocationDialog::GetSite(double* latitude, double* longitude, double* height, int32_t* home_body,
                              bool* centre, bool* absolute) const {
    // Null pointers are skipped. centre reports whether either centre view is on.
    if (latitude) *latitude = latitude_;
    if (longitude) *longitude = longitude_;
    if (height) *height = height_;
    if (home_body) *home_body = homeBody_;
    if (centre) *centre = planetocentric_ || heliocentric_;
    if (absolute) *absolute = absolute_;
}

void TLocationDialog::SetTimeZoneFromEntry(const Tsite& chosen) {
    // A zone of 127 leaves the time zone alone. Otherwise the bias is -15 * zone, so zone 4 gives
    // -60. The user is asked when that bias differs from ObserverTimeZone.Bias, or when the system
    // zone is in use and the country part of the name has changed.
    if (chosen.zone == 127) return;
    int32_t bias = -15 * chosen.zone;
    bool ask = (UseSystemTimeZone && CountriesDiffer(CurrentLocationName, chosen.name)) ||
               bias != ObserverTimeZone.Bias;
    if (!ask) return;
    int32_t answer = foundation::ShowMessageBox(
        nullptr,
        foundation::Translate("40328$Warning: the timezone of this location is\ndifferent from the current "
                              "timezone.\nChange the current "
                              "timezone?"),
        foundation::Translate("40329$Select new location"),
        foundation::MB_YESNO | foundation::MB_ICONQUESTION);
    if (answer != foundation::IDYES) return;
    // On yes, the time zone becomes a fixed one with this bias and the system zone is turned off.
    TimeZoneIndex = TimeZoneIndexOfBias(bias);
    SetFixedTimeZone(TimeZoneIndex);
    ObserverTimeZone.Bias = bias;
    UseSystemTimeZone = 0;
    foundation::ShowMessageBox(
        nullptr,
        foundation::Translate("40330$Remember to check the daylight\nsaving time setting in "
                              "the\nDate and time window."),
        foundation::Translate("40331$Timezone changed"), foundation::MB_OK);
}

bool TLocationDialog::CmOk() {
    // Every field is checked before anything changes.
    foundation::LengthStringRules height_rules;
    // A height text that the length rules reject shows their error, and the method returns false.
    if (!height_rules.IsValid(foundation::Utf8ToWide(controls_.Text(kHeightId)))) {
        height_rules.Error(nullptr);
        return false;
    }
    // Ensures that LocationList[selected_] below is a valid index.
    if (LocationList.empty()) StorePlaceInEntry0(true);
    if (selected_ < 0 || selected_ >= static_cast<int32_t>(LocationList.size())) selected_ = 0;
    // 1-3: the air of the new body and at the new height.
    if (DialogServices.bodySurface) {
        BodySurface start = DialogServices.bodySurface(startHomeBody_);
        BodySurface now = DialogServices.bodySurface(homeBody_);
        if (homeBody_ != startHomeBody_) {
            // On a change of body, the sea-level pressure keeps its ratio to the surface pressure.
            // Example: 1000 with surface pressures of 1000 at the start and 500 now gives 500.
            // When the start body's surface pressure is 0, the new body's surface pressure is used
            // as it is.
            SeaLevelPressure = start.surfacePressure == 0.0
                                   ? now.surfacePressure
                                   : SeaLevelPressure * (now.surfacePressure / start.surfacePressure);
        }
        // The temperature shifts by the difference of the two surface temperatures, which is 0
        // when the body is unchanged, and is kept at -272 or above.
        AirTemperature = std::max(-272.0, AirTemperature + now.surfaceTemperature - start.surfaceTemperature);
        bool no_air = heliocentric_ || planetocentric_ || absolute_;
        if (no_air) {
            SitePressure = 0.0;
        } else {
            // Isothermal barometric formula: at height 0 the ratio is 1, so SitePressure equals
            // SeaLevelPressure. Centre views and absolute positions get no air.
            PressureRatio = std::exp(now.molarMass * (-9.81) * height_ / ((273.0 + AirTemperature) * 8.3143));
            SitePressure = SeaLevelPressure * PressureRatio;
        }
    }
    // 4: the tables that depend on the air.
    BuildRefractionTables();
    if (DialogServices.buildAltAzGridTables) DialogServices.buildAltAzGridTables();
    if (DialogServices.buildHorizonProfile) DialogServices.buildHorizonProfile(HorizonPoints);
    // 5: the place.
    SiteChanged = 1;
    CurrentLocationIndex = selected_;
    SiteLatitude = latitude_;
    SiteLongitude = longitude_;
    SiteHeight = height_;
    observer::HomeBody = homeBody_;
    // 6: the time zone, asked between frames inside the modal dialog.
    const Tsite chosen = LocationList[static_cast<size_t>(selected_)];
    SetTimeZoneFromEntry(chosen);
    // 7, 8.
    if (DialogServices.blendSkyPalettes) DialogServices.blendSkyPalettes();
    CurrentLocationName = chosen.name;
    // 9, 10: the observer mode.
    if (!full_) planetocentric_ = heliocentric_ = absolute_ = false;
    // Absolute mode always marks the site changed and clears ObserverMode. Otherwise the site is
    // marked changed when leaving absolute mode, when the mode changes, or when heliocentric moves
    // the home body to 0.
    if (absolute_) {
        AbsoluteSite = 1;
        ObserverMode = 0;
        SiteChanged = 1;
    } else {
        int32_t mode = heliocentric_ || planetocentric_ ? 1 : 0;
        if (AbsoluteSite != 0 || ObserverMode != mode || (heliocentric_ && observer::HomeBody != 0))
            SiteChanged = 1;
        AbsoluteSite = 0;
        if (heliocentric_) observer::HomeBody = 0;
        ObserverMode = mode;
    }
    // 11: an absolute position has no horizon to align with.
    if (AbsoluteSite && DialogServices.chartOrientation && DialogServices.setChartOrientation &&
        DialogServices.chartOrientation() == 1) {
        DialogServices.setChartOrientation(2);
        SiteChanged = 1;
    }
    // 12: a new place drops the landscape and ends a flight.
    const Tsite& old = CurrentLocation;
    // The old and chosen places are compared field by field, reserved included but zone and name
    // left out, before CurrentLocation is overwritten below.
    bool moved = old.latitude != chosen.latitude || old.longitude != chosen.longitude ||
                 old.height != chosen.height || old.homeBody != chosen.homeBody ||
                 old.absolute != chosen.absolute || old.reserved != chosen.reserved;
    if (moved) {
        HorizonFlags &= ~kHorizonLandscapeShown;
        if (DialogServices.observerFlightActive && DialogServices.observerFlightActive() &&
            DialogServices.stopObserverFlight)
            DialogServices.stopObserverFlight();
    }
    // 13.
    CurrentLocation = chosen;
    CloseLocationMap();
    return true;
}

// Cancel writes nothing back to the site globals; it only closes the map.
void TLocationDialog::CmCancel() { CloseLocationMap(); }

}  // namespace observer
