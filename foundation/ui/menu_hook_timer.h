#pragma once
// Feeds the menu-time idle hook from a frame: its menu events, and the ticks of the hook's one
// 100 ms timer while a menu is open. GTK has no message-filter hook; this keeps its rule.

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

class MenuHookTimer : public wxEvtHandler {
  public:
    // Watches `frame` (which must outlive this) and installs the hook's timer starter.
    explicit MenuHookTimer(wxFrame* frame);
    ~MenuHookTimer() override;
    MenuHookTimer(const MenuHookTimer&) = delete;
    MenuHookTimer& operator=(const MenuHookTimer&) = delete;

    bool MenuOpen() const { return open_menus_ > 0; }
    const wxTimer* Timer() const { return timer_.get(); }

  private:
    void EvMenuOpen(wxMenuEvent& event);
    void EvMenuClose(wxMenuEvent& event);
    void EvMenuHighlight(wxMenuEvent& event);
    void EvTimer(wxTimerEvent& event);

    wxFrame* frame_;
    int open_menus_ = 0;
    std::unique_ptr<wxTimer> timer_;
};
