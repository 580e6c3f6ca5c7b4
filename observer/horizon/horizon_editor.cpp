/*
 * Implements the horizon dialog, which edits a working copy of the global horizon points and the
 * landscape picture, plus the drawing helpers its windows use. Show copies HorizonPoints into the
 * point window and saves the current picture as an original copy. Clicks, profile loading and
 * tracing change only that copy, and push it to the chart through the buildHorizonProfile slot.
 * CmOk writes the copy and the check boxes back to the globals, while CmCancel restores the
 * points, the landscape name and the picture from what Show saved. Each DialogServices slot it
 * calls is skipped when empty, and the landscape loading controls are disabled without their slot.
 */
#include "observer/horizon/horizon_editor.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/files/block_copy.h"
#include "foundation/files/embedded_files.h"
#include "foundation/files/utf8_files.h"
#include "foundation/text/message_box.h"
#include "foundation/text/translation.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/projection/pointing.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"

namespace observer {

namespace {

// Maps value from a range of from units to one of to units, rounding half away from zero in 64
// bits so value*to cannot overflow: with a width of 800, screen x 401 gives 1804.5, stored as
// 1805, and Scale(-1, 2, 3) gives -2. A zero or negative from gives 0.
int32_t Scale(int32_t value, int32_t from, int32_t to) {
    if (from <= 0) return 0;
    int64_t v = static_cast<int64_t>(value) * to;
    int64_t half = from / 2;
    return static_cast<int32_t>(v >= 0 ? (v + half) / from : (v - half) / from);
}

std::filesystem::path UserPath(std::string_view name) { return platform::ResolvePathForWrite(name); }

// Copies a file of the data folders (program folder first) into the user's program folder
// through a temporary file and a rename.
bool CopyDataFile(std::string_view source, std::string_view target) {
    return foundation::CopyFileContents(std::string(source), std::string(target), true);
}

// Copies a file the user chose (a plain path) the same way.
bool CopyChosenFile(const std::string& source, std::string_view target) {
    foundation::FileHandle input = foundation::OpenFileUtf8(source, "rb");
    if (!input) return false;
    // The copy goes through an atomic write into the user's folder; the writer counts a short
    // fwrite as failure.
    return platform::WriteFileAtomically(UserPath(target), [&](std::FILE* output) {
        return foundation::CopyBlocks(input.get(), std::nullopt, [output](const char* data, size_t size) {
            return std::fwrite(data, 1, size, output) == size;
        });
    });
}

void Message(const char* key) { foundation::ShowMessage(foundation::TranslateUtf8(key)); }

void RebuildChartHorizon(const std::vector<HorizonPoint>& points) {
    if (DialogServices.buildHorizonProfile) DialogServices.buildHorizonProfile(points);
}

void RefreshMainWindow() {
    if (DialogServices.refreshMainWindow) DialogServices.refreshMainWindow();
}

void SetLastFolderOf(const std::string& path) {
    if (DialogServices.setLastFolder) DialogServices.setLastFolder(path);
}

}  // namespace

int32_t PointWindowTransform::LogicalX(int32_t screen_x) const { return Scale(screen_x, clientWidth, 3600); }
int32_t PointWindowTransform::LogicalY(int32_t screen_y) const { return Scale(screen_y, clientHeight, 1800); }
int32_t PointWindowTransform::ScreenX(int32_t logical_x) const { return Scale(logical_x, 3600, clientWidth); }
int32_t PointWindowTransform::ScreenY(int32_t logical_y) const {
    return Scale(logical_y, 1800, clientHeight);
}

// Tints each pixel by its transparency t, keeping t: blue is mixed toward 128, green toward 64 and
// red toward 0. Fully transparent sky (t 255) becomes blue 127, green 63, red 0 whatever its
// colour; in an opaque pixel a 255 channel becomes 254.
uint32_t PreviewPixel(uint32_t source) {
    const uint32_t t = source >> 24;
    const uint32_t b = source & 0xFF, g = (source >> 8) & 0xFF, r = (source >> 16) & 0xFF;
    const uint32_t b2 = (128 * t + b * (255 - t)) / 256;
    const uint32_t g2 = (64 * t + g * (255 - t)) / 256;
    const uint32_t r2 = r * (255 - t) / 256;
    return (t << 24) | (r2 << 16) | (g2 << 8) | b2;
}

// Each preview row i samples picture row i*(w/2)/512 + h/2 - w/4, and column j samples picture
// column j*w/1024; with w 2048 and h 1024 that is row 2i and column 2j. Rows outside the picture
// become sky above or ground below.
std::vector<uint32_t> BuildLandscapePreview(const TextureImage& picture) {
    const int64_t w = picture.width, h = picture.height;
    const std::optional<uint64_t> checked_row_length = TextureRowLength(picture);
    // A picture without a checked row length or with no pixels gives an empty preview; pixels are
    // indexed with that row length, not the width.
    if (w <= 0 || h <= 0 || !checked_row_length) return {};
    const uint64_t row_length = *checked_row_length;
    std::vector<uint32_t> preview(static_cast<size_t>(kPreviewWidth) * kPreviewHeight);
    for (int64_t i = 0; i < kPreviewHeight; ++i) {
        const int64_t c = i * (w / 2) / 512 + h / 2 - w / 4;
        for (int64_t j = 0; j < kPreviewWidth; ++j) {
            uint32_t source;
            if (c < 0)
                source = 0xFF000000u;  // above the picture: transparent sky
            else if (c >= h)
                source = 0;  // below it: opaque black ground
            else
                source =
                    picture.pixels[static_cast<size_t>(c) * row_length + static_cast<size_t>(j * w / 1024)];
            preview[static_cast<size_t>(i * kPreviewWidth + j)] = PreviewPixel(source);
        }
    }
    return preview;
}

// Keeps points sorted by x with one point per x: a click on an existing x moves that point, any
// other click inserts before the first larger x. Returns false, changing nothing, while the line
// is hidden.
bool TPointWindow::LeftClick(const PointWindowTransform& t, int32_t x, int32_t y) {
    if (!showHorizonLine) return false;
    HorizonPoint p{t.LogicalX(x), t.LogicalY(y)};
    auto at = std::find_if(points.begin(), points.end(), [&](const HorizonPoint& q) { return q.x >= p.x; });
    if (at != points.end() && at->x == p.x)
        at->y = p.y;
    else
        points.insert(at, p);
    return true;
}

// Finds the point nearest the click in screen pixels, the first of equals winning, and removes it
// only within a squared distance of 9: dx 2, dy 2 (8) removes it, dx 3, dy 1 (10) does not.
bool TPointWindow::RightClick(const PointWindowTransform& t, int32_t x, int32_t y) {
    if (!showHorizonLine || points.empty()) return false;
    size_t nearest = 0;
    int64_t best = -1;
    for (size_t i = 0; i < points.size(); ++i) {
        int64_t dx = t.ScreenX(points[i].x) - x, dy = t.ScreenY(points[i].y) - y;
        int64_t d = dx * dx + dy * dy;
        if (best < 0 || d < best) {
            best = d;
            nearest = i;
        }
    }
    if (best > 9) return false;
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(nearest));
    return true;
}

void TPointWindow::RebuildPreview() {
    // Cleared first so the preview is empty when no renderer is registered.
    preview.clear();
    LandscapeRenderer* renderer = RegisteredLandscapeRenderer;
    if (renderer == nullptr) return;
    renderer->EnsureTextureLoaded(kHorizonTextureSlot);
    preview = BuildLandscapePreview(renderer->Texture(kHorizonTextureSlot));
}

// 37 labels, one every 10 degrees; multiples of 20 sit 2 pixels past client_height minus the
// bottom margin and the others 17, in two rows. With a plot width of 720, 90 degrees lands at x
// 185.
std::vector<HorizonLabel> AzimuthLabels(int32_t client_width, int32_t client_height) {
    const int32_t w = client_width - THorizonWindow::kMarginLeft - THorizonWindow::kMarginRight;
    std::vector<HorizonLabel> labels;
    for (int32_t a = 0; a <= 360; a += 10) {
        int32_t y = client_height - THorizonWindow::kMarginBottom + (a % 20 == 0 ? 2 : 17);
        labels.push_back({a, w * a / 360 + 5, y});
    }
    return labels;
}

// 19 labels from 90 at the top margin down to -90 at the bottom of the plot height, placed just
// right of the right margin.
std::vector<HorizonLabel> AltitudeLabels(int32_t client_width, int32_t client_height) {
    const int32_t h = client_height - THorizonWindow::kMarginTop - THorizonWindow::kMarginBottom;
    std::vector<HorizonLabel> labels;
    for (int32_t k = 0; k <= 180; k += 10)
        labels.push_back({90 - k, client_width - THorizonWindow::kMarginRight + 2,
                          THorizonWindow::kMarginTop + h * k / 180});
    return labels;
}

const std::array<THorizonWindow::ControlLayout, 12> THorizonWindow::kControls = {{
    {202, true, "40393$Show horizon line", 5, 5, 185, 22, false},
    {603, false, "40353$Reset horizon line", 5, 30, 185, 22, false},
    {602, false, "40352$Load horizon line", 5, 55, 185, 22, false},
    {601, false, "40351$Save horizon line", 5, 80, 185, 22, false},
    {201, true, "40392$Show landscape", 200, 5, 185, 22, false},
    {606, false, "40387$Load landscape", 200, 30, 185, 22, false},
    {607, false, "40367$Line from panorama", 200, 55, 185, 22, false},
    {203, true, "40394$Show azimuth on horizon", 265, 30, 120, 22, true},
    {204, true, "40395$Show cardinal points", 265, 55, 120, 22, true},
    {604, false, "40354$OK", 5, 105, 120, 22, false},
    {605, false, "40355$Cancel", 135, 105, 120, 22, false},
    {9, false, "40356$Help", 265, 105, 120, 22, false},
}};

int32_t THorizonWindow::NextInTabCycle(int32_t id) {
    // The two label check boxes, hidden in SetupWindow, are left out of the cycle; the last id
    // wraps to the first, and an unknown id also gets 202.
    static constexpr int32_t kCycle[] = {202, 603, 602, 601, 201, 606, 607, 604, 605, 9};
    constexpr size_t n = std::size(kCycle);
    for (size_t i = 0; i < n; ++i)
        if (kCycle[i] == id) return kCycle[(i + 1) % n];
    return 202;
}

bool THorizonWindow::CanLoadLandscape() { return static_cast<bool>(DialogServices.loadPngFile); }

bool THorizonWindow::CanTraceFromPanorama() { return RegisteredLandscapeRenderer != nullptr; }

// Check boxes start from the globals; the landscape and panorama buttons are enabled only when
// their service or renderer exists. ApplyChecks copies the boxes to the point window before Show
// fills it.
void THorizonWindow::SetupWindow() {
    controls_.SetChecked(kShowLandscapeId, (HorizonFlags & kHorizonLandscapeShown) != 0);
    controls_.SetChecked(kShowLineId, ShowHorizonLine != 0);
    controls_.SetChecked(kAzimuthLabelsId, (HorizonFlags & kHorizonAzimuthLabels) != 0);
    controls_.SetChecked(kCardinalPointsId, (HorizonFlags & kHorizonCardinalPoints) != 0);
    controls_.Show(kAzimuthLabelsId, false);
    controls_.Show(kCardinalPointsId, false);
    controls_.Enable(kLoadLandscapeId, CanLoadLandscape());
    controls_.Enable(kFromPanoramaId, CanTraceFromPanorama());
    ApplyChecks();
    Show();
}

void THorizonWindow::Show() {
    pointWindow_.points = HorizonPoints;
    // An empty name keeps whatever was remembered before, which Cancel then restores.
    if (!LandscapeFileName.empty()) rememberedLandscape_ = LandscapeFileName;
    // Without a picture to keep, an older copy must not come back on Cancel.
    if (!CopyDataFile(kLandscapePicture, kLandscapePictureOriginal)) {
        std::error_code error;
        std::filesystem::remove(UserPath(kLandscapePictureOriginal), error);
    }
    pointWindow_.RebuildPreview();
}

void THorizonWindow::ApplyChecks() {
    pointWindow_.showLandscape = controls_.Checked(kShowLandscapeId);
    pointWindow_.showHorizonLine = controls_.Checked(kShowLineId);
    pointWindow_.showAzimuthLabels = controls_.Checked(kAzimuthLabelsId);
    pointWindow_.showCardinalPoints = controls_.Checked(kCardinalPointsId);
}

void THorizonWindow::SaveProfile(const std::string& path) {
    SetLastFolderOf(path);
    if (!SaveHorizonFile(path, pointWindow_.points)) Message("40213$Error writing to the file");
}

void THorizonWindow::LoadProfile(const std::string& path) {
    SetLastFolderOf(path);
    std::vector<HorizonPoint> points;
    // A failed read leaves the working points untouched.
    switch (ReadHorizonFile(path, points)) {
        case HorizonFileStatus::Read:
            break;
        case HorizonFileStatus::NotAHorizonFile:
            return Message("40373$This is an invalid horizon file");
        case HorizonFileStatus::CannotRead:
        case HorizonFileStatus::Damaged:
            return Message("40218$Error reading from the file");
    }
    pointWindow_.points = std::move(points);
    RebuildChartHorizon(pointWindow_.points);
    // A loaded profile turns the line on, and ApplyChecks passes that to the point window.
    controls_.SetChecked(kShowLineId, true);
    ApplyChecks();
}

void THorizonWindow::LineFromPanorama() {
    if (!CanTraceFromPanorama()) return;
    pointWindow_.points = TraceHorizonFromLandscape();
    RebuildChartHorizon(pointWindow_.points);
    controls_.SetChecked(kShowLineId, true);
    pointWindow_.RebuildPreview();
    RefreshMainWindow();
    ApplyChecks();
}

void THorizonWindow::LoadLandscape(const std::string& path) {
    if (!CanLoadLandscape()) return;
    SetLastFolderOf(path);
    // The file is decoded first so a non-PNG is rejected before any file is touched; the pixels
    // are then dropped.
    PngPicture test;
    if (!DialogServices.loadPngFile(path, test)) return Message("40390$Invalid PNG landscape");
    test = {};
    // The current picture is backed up before the chosen file replaces it, so a failed copy can be
    // undone below; success discards the backup.
    CopyDataFile(kLandscapePicture, kLandscapePictureBackup);
    if (CopyChosenFile(path, kLandscapePicture)) {
        std::error_code error;
        std::filesystem::remove(UserPath(kLandscapePictureBackup), error);
        LandscapeFileName = path;
        ReloadHorizonTexture();
        pointWindow_.RebuildPreview();
        RefreshMainWindow();
        controls_.SetChecked(kShowLandscapeId, true);
        ApplyChecks();
        return;
    }
    Message("40391$Unable to use this file");
    CopyDataFile(kLandscapePictureBackup, kLandscapePicture);
    ReloadHorizonTexture();
}

void THorizonWindow::CmOk() {
    RebuildChartHorizon(pointWindow_.points);
    HorizonPoints = pointWindow_.points;
    RedrawPending = 1;
    ShowHorizonLine = controls_.Checked(kShowLineId) ? 1 : 0;
    // Read before HorizonFlags is overwritten, so the texture is reloaded only when the landscape
    // is newly switched on.
    const bool was_shown = (HorizonFlags & kHorizonLandscapeShown) != 0;
    // Only the three bits the dialog controls are cleared and set again; the other bits of
    // HorizonFlags are kept.
    uint32_t flags =
        HorizonFlags & ~(kHorizonAzimuthLabels | kHorizonCardinalPoints | kHorizonLandscapeShown);
    if (controls_.Checked(kAzimuthLabelsId)) flags |= kHorizonAzimuthLabels;
    if (controls_.Checked(kCardinalPointsId)) flags |= kHorizonCardinalPoints;
    if (controls_.Checked(kShowLandscapeId)) flags |= kHorizonLandscapeShown;
    HorizonFlags = flags;
    if ((flags & kHorizonLandscapeShown) && !was_shown) ReloadHorizonTexture();
    // Forgets the name Show remembered for Cancel.
    rememberedLandscape_.clear();
    RefreshMainWindow();
}

void THorizonWindow::CmCancel() {
    // The chart had been given the working points by earlier edits, so it is rebuilt from the
    // restored globals.
    pointWindow_.points = HorizonPoints;
    RebuildChartHorizon(pointWindow_.points);
    LandscapeFileName = rememberedLandscape_;
    // The error_code overloads keep a missing original or a failed rename from throwing.
    std::error_code error;
    const std::filesystem::path original = UserPath(kLandscapePictureOriginal);
    // The rename replaces the picture in one step.
    if (std::filesystem::exists(original, error))
        std::filesystem::rename(original, UserPath(kLandscapePicture), error);
    ReloadHorizonTexture();
    RedrawPending = 1;
    RefreshMainWindow();
}

}  // namespace observer
