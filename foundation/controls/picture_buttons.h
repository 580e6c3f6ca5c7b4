#pragma once
// The rules of the picture buttons and the colour button, apart from any window: the
// press-and-repeat of TBitButton with its image choice and grey replacement, TBMPButton's
// bitmap id, and the drawing plan and hover tracking of TColorButton.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace foundation {

inline constexpr int32_t kBitButtonRepeatMs = 100;
inline constexpr int32_t kBitButtonTimerId = 1;

// The repeat timer of a held button (the window layer's is a real timer, tests inject one).
class RepeatTimer {
  public:
    virtual ~RepeatTimer() = default;
    // Starts a periodic timer; returns its id (non-zero).
    virtual uint32_t Start(int32_t period_ms) = 0;
    virtual void Stop(uint32_t id) = 0;
};

struct ButtonPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// A button that fires its command at the press and every 100 ms while it is held.
class BitButtonRepeater {
  public:
    BitButtonRepeater(RepeatTimer& timer, std::function<void()> command)
        : timer_(timer), command_(std::move(command)) {}

    // Starts the timer, keeps the point and fires once. The caller captures the mouse.
    void LButtonDown(ButtonPoint point);
    void MouseMove(ButtonPoint point) { last_point_ = point; }
    // A tick of the repeat timer: fires while the button is held.
    void Timer();
    // The release, and a lost mouse capture, which ends the press the same way.
    void LButtonUp();

    bool Held() const { return timer_id_ != 0; }
    ButtonPoint LastPoint() const { return last_point_; }
    // The last point as fractions of the client size, each clamped to 0..1.
    void GetRelativePoint(int32_t client_width, int32_t client_height, float& x, float& y) const;

  private:
    RepeatTimer& timer_;
    std::function<void()> command_;
    uint32_t timer_id_ = 0;
    ButtonPoint last_point_;
};

// The image of a TBitButton: [0] normal, [1] disabled, [2] night, [3] night disabled.
int32_t BitButtonImageIndex(bool night_vision, bool disabled);

// Pixels of a button image, 0x00RRGGBB, with the once-only replacement of the light grey.
struct ButtonImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    bool grey_replaced = false;
};

inline constexpr uint32_t kButtonGrey = 0xC0C0C0;

// At an image's first drawing its light grey pixels take the face colour; true when that
// happened now.
bool ReplaceButtonGrey(ButtonImage& image, uint32_t face_colour);

// A picture resource that cannot be loaded; the message names it.
class ResourceLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file of bitmap resource `id`, relative to the program folder or the installation.
std::string BitmapResourceName(int32_t id);

// The bitmap TBMPButton draws for control `control_id`.
inline int32_t BmpButtonBitmapId(int32_t control_id, bool night_vision) {
    return control_id + (night_vision ? 1500 : 1000);
}

// --- Colour button -------------------------------------------------------------------------

inline constexpr uint32_t ODS_SELECTED = 0x1;
inline constexpr uint32_t ODS_DISABLED = 0x4;
inline constexpr uint32_t ODS_FOCUS = 0x10;

struct PlanRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;  // exclusive
    int32_t bottom = 0;
    bool operator==(const PlanRect&) const = default;
};

enum class ButtonColour { Face, Highlight, DarkShadow, Swatch };

struct PlanFill {
    PlanRect rect;
    ButtonColour colour;
};

struct ColorButtonPlan {
    std::vector<PlanFill> fills;    // in drawing order: face, bottom, right, top, left
    std::optional<PlanRect> focus;  // the focus rectangle
    PlanRect swatch;                // outlined in the dark shadow, filled with the colour
};

// How the colour button draws into `r` with item state `state` and border sizes bx, by.
ColorButtonPlan PlanColorButton(PlanRect r, uint32_t state, int32_t bx, int32_t by);

// What the window must do after a hover event.
struct HoverActions {
    bool capture = false;
    bool release = false;
    bool invalidate = false;
};

class ColorButtonHover {
  public:
    HoverActions MouseMove(bool inside_client);
    // The capture went elsewhere or was lost.
    HoverActions CaptureChanged();
    bool Hovered() const { return hovered_; }

  private:
    bool hovered_ = false;
};

}  // namespace foundation
