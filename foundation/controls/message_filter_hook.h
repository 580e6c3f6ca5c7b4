#pragma once
// Keeps the chart's idle action running while a menu is open: the toolkit's menu loop stops the
// program's idle processing, so every menu event, and the ticks of one 100 ms timer while a
// menu is open, run the idle action.

#include <cstdint>
#include <functional>

namespace foundation {

inline constexpr int32_t MSGF_MENU = 2;
inline constexpr int32_t kHookTimerPeriodMs = 100;

// The id of the hook's timer, 0 until it is started; it is never stopped.
extern uint32_t HookTimer;
// Toggled on every menu-loop event; false at start.
extern bool HookArmed;

// The chart's idle action (the chart window installs it); called with the idle count.
using IdleActionCallback = std::function<void(int32_t idle_count)>;
void SetIdleAction(IdleActionCallback action);

// Starts the periodic timer without window and returns its id (non-zero); the window layer
// installs one.
using HookTimerStarter = std::function<uint32_t(int32_t period_ms)>;
void SetHookTimerStarter(HookTimerStarter starter);

// One event of a loop: `code` MSGF_MENU for a menu loop. Always 0.
int32_t MessageFilterHook(int32_t code);

}  // namespace foundation
