#pragma once
// The horizon editor: the profile edited by clicks on a panorama of the whole horizon, profile
// files, the landscape picture and the switches for the horizon line and the landscape. The
// working copy becomes HorizonPoints only with OK; Cancel, the close box and Escape restore the
// profile and the picture as they were when the window was shown.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/controls/dialog_controls.h"
#include "observer/horizon/horizon_points.h"
#include "observer/horizon/landscape.h"

namespace observer {

// Logical units of the point window: x azimuth 0..3600, y 900 minus the altitude, 0..1800 (both
// in tenths of a degree), each axis scaled on its own onto the client area.
struct PointWindowTransform {
    int32_t clientWidth;
    int32_t clientHeight;
    // Screen pixel to logical unit and back, rounded to the nearest.
    int32_t LogicalX(int32_t screen_x) const;
    int32_t LogicalY(int32_t screen_y) const;
    int32_t ScreenX(int32_t logical_x) const;
    int32_t ScreenY(int32_t logical_y) const;
};

// The sky-blue preview of the landscape: 1024 x 512, rows from +90 to -90 degrees.
inline constexpr int32_t kPreviewWidth = 1024;
inline constexpr int32_t kPreviewHeight = 512;
// One preview pixel from a picture pixel: the transparent part shows dark blue.
uint32_t PreviewPixel(uint32_t source);
// The preview of a picture; empty for an empty picture.
std::vector<uint32_t> BuildLandscapePreview(const TextureImage& picture);

class TPointWindow {
  public:
    bool showLandscape = false;
    bool showHorizonLine = false;
    bool showCardinalPoints = false;
    bool showAzimuthLabels = false;
    // Ascending in x, one point per x.
    std::vector<HorizonPoint> points;
    // kPreviewWidth x kPreviewHeight, or empty.
    std::vector<uint32_t> preview;

    // Left button at a screen point: moves the point of that azimuth or inserts a new one. Right
    // button: removes the nearest point within 3 pixels. Both only with the horizon line shown;
    // true when the points changed.
    bool LeftClick(const PointWindowTransform& t, int32_t x, int32_t y);
    bool RightClick(const PointWindowTransform& t, int32_t x, int32_t y);
    // Rebuilds the preview from the landscape texture (slot 38); empty without a renderer.
    void RebuildPreview();
};

struct HorizonLabel {
    int32_t value;
    int32_t x;
    int32_t y;
};
// The azimuth labels below and the altitude labels beside the point window, for a client area.
std::vector<HorizonLabel> AzimuthLabels(int32_t client_width, int32_t client_height);
std::vector<HorizonLabel> AltitudeLabels(int32_t client_width, int32_t client_height);

class THorizonWindow {
  public:
    static constexpr int32_t kShowLandscapeId = 201, kShowLineId = 202, kAzimuthLabelsId = 203,
                             kCardinalPointsId = 204;
    static constexpr int32_t kSaveId = 601, kLoadId = 602, kResetId = 603, kOkId = 604, kCancelId = 605,
                             kLoadLandscapeId = 606, kFromPanoramaId = 607, kHelpId = 9;
    static constexpr int32_t kHelpContext = 15000;
    // Margins of the point window in the client area.
    static constexpr int32_t kMarginLeft = 5, kMarginTop = 140, kMarginRight = 25, kMarginBottom = 80;

    struct ControlLayout {
        int32_t id;
        bool checkBox;
        const char* key;
        int32_t left, top, width, height;
        bool hidden;
    };
    static const std::array<ControlLayout, 12> kControls;
    // The control after `id` in the Tab cycle; 202 from anything else.
    static int32_t NextInTabCycle(int32_t id);

    explicit THorizonWindow(foundation::DialogControls& controls) : controls_(controls) {}

    TPointWindow& Points() { return pointWindow_; }
    const std::string& RememberedLandscape() const { return rememberedLandscape_; }

    // Set-up: the check boxes from the settings, then Show.
    void SetupWindow();
    // Every time the window is shown: the working copy, the remembered picture and its copy.
    void Show();
    // The check boxes to the point window.
    void ApplyChecks();
    // File commands with the path the user chose (plain paths). Each reports its own failure.
    void SaveProfile(const std::string& path);
    void LoadProfile(const std::string& path);
    void Reset() { pointWindow_.points.clear(); }
    void LineFromPanorama();
    void LoadLandscape(const std::string& path);
    // Whether the commands that need a service can run.
    static bool CanLoadLandscape();
    static bool CanTraceFromPanorama();
    void CmOk();
    // Cancel, the close box and Escape.
    void CmCancel();

  private:
    foundation::DialogControls& controls_;
    TPointWindow pointWindow_;
    std::string rememberedLandscape_;
};

}  // namespace observer
