/*
 * Runs the installed idle action on every menu-loop event and starts one periodic timer for the
 * menu loop.
 */
#include "foundation/controls/message_filter_hook.h"

#include <utility>

namespace foundation {

uint32_t HookTimer = 0;
bool HookArmed = false;

namespace {
IdleActionCallback& IdleAction() {
    static IdleActionCallback action;
    return action;
}
HookTimerStarter& TimerStarter() {
    static HookTimerStarter starter;
    return starter;
}
}  // namespace

void SetIdleAction(IdleActionCallback action) { IdleAction() = std::move(action); }
void SetHookTimerStarter(HookTimerStarter starter) { TimerStarter() = std::move(starter); }

int32_t MessageFilterHook(int32_t code) {
    if (code != MSGF_MENU) return 0;
    if (IdleAction()) IdleAction()(0);
    // HookArmed is true on every second event, so the timer starts at the second menu event; once
    // HookTimer is non-zero no further timer is started, and without a starter the attempt recurs
    // on each second event.
    if (HookArmed && HookTimer == 0 && TimerStarter()) HookTimer = TimerStarter()(kHookTimerPeriodMs);
    HookArmed = !HookArmed;
    return 0;
}

}  // namespace foundation
