/*
 * Holds, as constant data, the templates of three dialogs: a language chooser, a one-line input
 * prompt and a printing-progress box. Each dialog is a control array plus a DialogTemplate that
 * refers to that array through its span, and kGuiBaseDialogs lists all three so that checks can
 * walk them. Only the language dialog is marked untranslated, so its texts are shown as written.
 */
#pragma once
// The language dialog, the input dialog and the printing-progress dialog.

#include <array>

#include "resources/dialogs/dialog_template.h"

namespace resources {

// A centred static above a scrolling list, then the default button and a second button. Each
// button is 50 wide, at x 24 and x 86, so each ends 24 units from its edge of the 160-wide window
// (160 - 136 = 24).
inline constexpr ControlTemplate kLanguageDialogControls[] = {
    {101, ControlKind::Static, {4, 4, 152, 36}, "", kCentred},
    {301, ControlKind::ListBox, {4, 44, 152, 60}, "", kVScroll},
    {1, ControlKind::DefaultButton, {24, 112, 50, 14}, "OK", 0},
    {2, ControlKind::Button, {86, 112, 50, 14}, "Cancel", 0},
};
// Never translated: the user has not chosen a language yet.
inline constexpr DialogTemplate kLanguageDialog = {32767,       "Select language",       160,  133, 0,
                                                   kSystemMenu, kLanguageDialogControls, false};

// The static and the edit start with no text. Both are 168 wide at x 6, which leaves 6 units on
// each side of the 180-wide window.
inline constexpr ControlTemplate kInputDialogControls[] = {
    {4091, ControlKind::Static, {6, 6, 168, 18}, "", 0},
    {4090, ControlKind::Edit, {6, 26, 168, 12}, "", kAutoHScroll},
    {1, ControlKind::DefaultButton, {34, 45, 50, 14}, "R1100$OK", 0},
    {2, ControlKind::Button, {96, 45, 50, 14}, "R1101$Cancel", 0},
};
inline constexpr DialogTemplate kInputDialog = {32514, "", 180, 65, 0, kSystemMenu, kInputDialogControls,
                                                true};

// Rows sit 9 units apart (y 4, 13, 22, 31), each 8 high. Controls 101 and 103 share the third
// row's rectangle, and 103 starts hidden. The texts hold printf-style %d and %s fields.
inline constexpr ControlTemplate kPrintingDialogControls[] = {
    {104, ControlKind::Static, {4, 4, 130, 8}, "R2315$Now printing Page %d", kCentred},
    {105, ControlKind::Static, {4, 13, 130, 8}, "R2316$to %d of", kCentred | kHidden},
    {101, ControlKind::Static, {4, 22, 130, 8}, "R2317$'%s' on the", kCentred},
    {103, ControlKind::Static, {4, 22, 130, 8}, "", kCentred | kHidden},
    {102, ControlKind::Static, {4, 31, 130, 8}, "R2318$%s on %s", kCentred},
    {2, ControlKind::DefaultButton, {44, 42, 50, 14}, "R2313$Cancel", 0},
};
// The 130-wide statics at x 4 leave 4 units on each side of the 138-wide window. The button ends
// at 94, 44 units from the right edge, the same as its 44-unit left offset.
inline constexpr DialogTemplate kPrintingDialog = {4115,        "R2312$Printing",        138, 60, 0,
                                                   kSystemMenu, kPrintingDialogControls, true};

// Every template of this file, for checks over all of them.
inline constexpr std::array<const DialogTemplate*, 3> kGuiBaseDialogs = {&kLanguageDialog, &kInputDialog,
                                                                         &kPrintingDialog};

}  // namespace resources
