/*
 * Passes a frame's menu open and highlight events to the message-filter hook, and gives the hook a
 * starter that creates its repeating timer here. Open and close events keep a count of open menus,
 * and timer ticks reach the hook only while that count is above zero. The destructor clears the
 * starter before stopping the timer and unbinding the frame's events.
 */
#include "foundation/ui/menu_hook_timer.h"

#include "foundation/controls/message_filter_hook.h"

MenuHookTimer::MenuHookTimer(wxFrame* frame) : frame_(frame) {
    frame_->Bind(wxEVT_MENU_OPEN, &MenuHookTimer::EvMenuOpen, this);
    frame_->Bind(wxEVT_MENU_CLOSE, &MenuHookTimer::EvMenuClose, this);
    frame_->Bind(wxEVT_MENU_HIGHLIGHT, &MenuHookTimer::EvMenuHighlight, this);
    Bind(wxEVT_TIMER, &MenuHookTimer::EvTimer, this);
    foundation::SetHookTimerStarter([this](int32_t period_ms) -> uint32_t {
        // Each start replaces the previous timer, and destroying it stops its ticks; a
        // non-positive timer id is reported as 1, so the result is never 0.
        timer_ = std::make_unique<wxTimer>(this);
        timer_->Start(period_ms);
        return static_cast<uint32_t>(timer_->GetId() > 0 ? timer_->GetId() : 1);
    });
}

MenuHookTimer::~MenuHookTimer() {
    // Cleared first, so the hook cannot start a new timer bound to a handler that is being
    // destroyed.
    foundation::SetHookTimerStarter({});
    if (timer_) timer_->Stop();
    frame_->Unbind(wxEVT_MENU_OPEN, &MenuHookTimer::EvMenuOpen, this);
    frame_->Unbind(wxEVT_MENU_CLOSE, &MenuHookTimer::EvMenuClose, this);
    frame_->Unbind(wxEVT_MENU_HIGHLIGHT, &MenuHookTimer::EvMenuHighlight, this);
}

void MenuHookTimer::EvMenuOpen(wxMenuEvent& event) {
    ++open_menus_;
    foundation::MessageFilterHook(foundation::MSGF_MENU);
    event.Skip();
}

void MenuHookTimer::EvMenuClose(wxMenuEvent& event) {
    // A close with no matching open leaves the count at zero instead of going negative.
    if (open_menus_ > 0) --open_menus_;
    event.Skip();
}

void MenuHookTimer::EvMenuHighlight(wxMenuEvent& event) {
    foundation::MessageFilterHook(foundation::MSGF_MENU);
    event.Skip();
}

// Outside menus a tick only wakes the event loop.
void MenuHookTimer::EvTimer(wxTimerEvent&) {
    if (MenuOpen()) foundation::MessageFilterHook(foundation::MSGF_MENU);
}
