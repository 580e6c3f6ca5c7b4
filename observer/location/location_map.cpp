/*
 * Holds the map's geometry and its link to the location dialog. Two plate-carree conversions map a
 * place to picture pixels and back, and a placement rule positions the map window. Further
 * functions open, close, repaint, scroll and feed clicks back through the single
 * LocationMapWindow. That window is made by LocationMapFactory, which stays empty until the window
 * layer sets it, so each function checks the factory or the window before use.
 */
#include "observer/location/location_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "observer/location/location_dialog.h"
#include "observer/sky/body_access.h"

namespace observer {

LocationMapMaker LocationMapFactory;
std::unique_ptr<LocationMapView> LocationMapWindow;

namespace {
// 1/pi. With it a longitude of pi maps to x 0 and a latitude of pi/2 maps to y 0.
constexpr double kInversePi = 0.3183098861837907;
// Must equal TLocationDialog::kMapId.
constexpr int32_t kMapButtonId = 603;
}  // namespace

std::optional<MapPixel> PlaceToMapPixel(double latitude, double longitude, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    // Example: in a 1000 x 500 picture, latitude 0 and longitude 0 give (500, 250), and longitude
    // -pi/2 (90 degrees east) gives x 750.
    return MapPixel{static_cast<int32_t>(std::trunc(width * 0.5 * (1.0 - longitude * kInversePi))),
                    static_cast<int32_t>(std::trunc(height * (0.5 - latitude * kInversePi)))};
}

std::optional<MapPlace> MapPointToPlace(uint32_t x256, int32_t y256, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const double pi = std::numbers::pi;
    // The inverse of PlaceToMapPixel in 1/256-pixel units. A y256 of 128 times the height (the
    // middle row) gives latitude 0, and an x256 of 0 gives longitude pi.
    return MapPlace{(128.0 * height - y256) * pi / (256.0 * height), pi - x256 * 2.0 * pi / (256.0 * width)};
}

ScreenRect LocationMapPlacement(const ScreenRect& dialog, const ScreenRect& desktop) {
    ScreenRect r{dialog.right, dialog.top, dialog.right + 600, dialog.top + 450};
    r.right = std::min(r.right, desktop.right);
    r.bottom = std::min(r.bottom, desktop.bottom);
    // Near the desktop's edge the window is moved rather than shrunk. Example: with dialog.right
    // 1800 and desktop.right 1920, the width is first cut to 120, then left becomes 1520.
    if (r.right - r.left < 400) r.left = r.right - 400;
    if (r.bottom - r.top < 300) r.top = r.bottom - 300;
    return r;
}

void ShowLocationMap(TLocationDialog& dialog) {
    // The old window is destroyed first, so at most one map exists.
    CloseLocationMap();
    if (LocationMapFactory) LocationMapWindow = LocationMapFactory(dialog);
}

void CloseLocationMap() { LocationMapWindow.reset(); }

void UpdateMapButton(TLocationDialog& dialog) {
    double latitude = 0;
    int32_t body = 0;
    bool centre = false, absolute = false;
    dialog.GetSite(&latitude, nullptr, nullptr, &body, &centre, &absolute);
    // The map only serves a surface place on the Earth. A centre view, an absolute position,
    // another body or a missing factory closes it.
    if (absolute || centre || body != kEarthBody || !LocationMapFactory) {
        CloseLocationMap();
        dialog.Controls().Enable(kMapButtonId, false);
        return;
    }
    dialog.Controls().Enable(kMapButtonId, true);
    if (LocationMapWindow && LocationMapWindow->Created()) LocationMapWindow->Invalidate();
}

void ScrollToMarker(TLocationDialog& dialog) {
    if (!LocationMapWindow) return;
    LocationMapView& map = *LocationMapWindow;
    double latitude = 0, longitude = 0;
    dialog.GetSite(&latitude, &longitude, nullptr, nullptr, nullptr, nullptr);
    auto pixel = PlaceToMapPixel(latitude, longitude, map.PictureWidth(), map.PictureHeight());
    // Nothing happens without a picture or while the dot is in view. Otherwise the dot is brought
    // to the client's centre, with the scroll clamped at the picture's top-left.
    if (!pixel || map.PixelVisible(pixel->x, pixel->y)) return;
    map.ScrollTo(std::max(0, pixel->x - map.ClientWidth() / 2),
                 std::max(0, pixel->y - map.ClientHeight() / 2));
}

void MapPoint(TLocationDialog& dialog, uint32_t x256, int32_t y256) {
    if (!LocationMapWindow) return;
    auto place =
        MapPointToPlace(x256, y256, LocationMapWindow->PictureWidth(), LocationMapWindow->PictureHeight());
    if (!place) return;
    // The map only moves the dialog's working copy: on the Earth, at height 0, with centre and
    // absolute cleared. OK still has to apply it.
    dialog.SetSiteFromMap(place->latitude, place->longitude, 0.0, kEarthBody, false, false);
    if (LocationMapWindow) LocationMapWindow->Invalidate();
}

}  // namespace observer
