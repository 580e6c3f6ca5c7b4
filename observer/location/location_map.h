#pragma once
// The map of the Earth beside the location dialog: a plate-carree picture ("dati\earth_3.jpg")
// with a dot at the dialog's place; a click or a drag with the left button sets the dialog's
// place on the Earth's surface. The formulas and the rules live here; the window layer registers
// the window, which exists only once a picture window is available.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace observer {

class TLocationDialog;

inline constexpr const char* kEarthPicture = "dati\\earth_3.jpg";

struct MapPixel {
    int32_t x;
    int32_t y;
};

// Picture pixel of a place (radians, latitude north and longitude east negative) in a picture
// of `width` x `height`; none without a picture. x = 0 is 180 degrees west, y = 0 the north pole.
std::optional<MapPixel> PlaceToMapPixel(double latitude, double longitude, int32_t width, int32_t height);

struct MapPlace {
    double latitude;
    double longitude;
};
// The place of a point reported in 1/256 picture pixels (x taken as unsigned); none without a
// picture.
std::optional<MapPlace> MapPointToPlace(uint32_t x256, int32_t y256, int32_t width, int32_t height);

struct ScreenRect {
    int32_t left, top, right, bottom;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};
// Beside the dialog, 600 x 450, clipped to the desktop, but at least 400 x 300.
ScreenRect LocationMapPlacement(const ScreenRect& dialog, const ScreenRect& desktop);

// The map window as the dialog sees it.
class LocationMapView {
  public:
    virtual ~LocationMapView() = default;
    // True while its screen window exists (Escape and the close box destroy only the window).
    virtual bool Created() const = 0;
    virtual void Invalidate() = 0;
    // Picture size in pixels; 0 without a picture.
    virtual int32_t PictureWidth() const = 0;
    virtual int32_t PictureHeight() const = 0;
    virtual int32_t ClientWidth() const = 0;
    virtual int32_t ClientHeight() const = 0;
    // Whether picture pixel (x, y) is in view; scrolls to put (x, y) at the top left.
    virtual bool PixelVisible(int32_t x, int32_t y) const = 0;
    virtual void ScrollTo(int32_t x, int32_t y) = 0;
};

// Makes and shows the map window of a dialog; empty until a picture window exists.
using LocationMapMaker = std::function<std::unique_ptr<LocationMapView>(TLocationDialog&)>;
extern LocationMapMaker LocationMapFactory;
// The one map, or null.
extern std::unique_ptr<LocationMapView> LocationMapWindow;

// Replaces any map by a new one for `dialog`.
void ShowLocationMap(TLocationDialog& dialog);
void CloseLocationMap();
// Closes the map and disables button 603 while the place is not on the Earth's surface (or no
// map can be made); otherwise enables 603 and repaints the map.
void UpdateMapButton(TLocationDialog& dialog);
// Scrolls the map to the dialog's place when it is out of view.
void ScrollToMarker(TLocationDialog& dialog);
// A press or drag at (x256, y256): the dialog's working place moves there, on the Earth at
// height 0. Nothing without a picture.
void MapPoint(TLocationDialog& dialog, uint32_t x256, int32_t y256);

}  // namespace observer
