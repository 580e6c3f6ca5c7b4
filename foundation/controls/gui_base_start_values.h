#pragma once
// Start values of the language choice, the help binding, the menu hook and the start-up log.

namespace foundation {

// Assigns the start values; calling it again restores them.
void InitGuiBaseStartValues();

}  // namespace foundation
