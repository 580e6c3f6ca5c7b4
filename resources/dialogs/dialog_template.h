#pragma once
// Dialog templates: each dialog's window and controls as constant data, sizes in dialog units.
// Texts are translation keys (or empty); the window layer builds the window from them.

#include <cstdint>
#include <span>

namespace resources {

enum class ControlKind : int32_t {
    Static,
    Edit,
    ListBox,
    Button,
    DefaultButton,
    CheckBox,
    RadioButton,
    GroupBox,
    ComboBox,   // a drop-down list with an edit field
    SpinButton  // vertical up/down arrows
};

// Style bits that the builder reads.
inline constexpr uint32_t kCentred = 0x1;      // static: centred text
inline constexpr uint32_t kHidden = 0x2;       // created hidden
inline constexpr uint32_t kVScroll = 0x4;      // list: vertical scroll bar
inline constexpr uint32_t kAutoHScroll = 0x8;  // edit: scrolls horizontally
inline constexpr uint32_t kSystemMenu = 0x10;  // window: system menu (close box)

struct DialogUnitsRect {
    int32_t x, y, width, height;
};

struct ControlTemplate {
    int32_t id;
    ControlKind kind;
    DialogUnitsRect rect;
    const char* text;  // a key, or ""
    uint32_t style;
};

struct DialogTemplate {
    int32_t resource_id;
    const char* caption;  // a key, except for dialogs that are never translated
    int32_t width, height;
    int32_t context_help_id;
    uint32_t style;
    std::span<const ControlTemplate> controls;
    bool translated;  // false for the one dialog whose texts are never translated
};

}  // namespace resources
