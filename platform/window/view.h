// A window of the system shown on screen inside a frame: the cat window. Its
// pixels are the backing store of Window; the toolkit shows the damaged parts,
// keeps the geometry up to date and delivers the mouse buttons and timers as
// typed handler calls. Every showing of the window repaints it whole with
// erasing (the background handler draws what lies under the cat). Commands
// it handles go into its handler table; the frame routes to it first.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/wintypes.h"
#include "platform/window/command.h"
#include "platform/window/native.h"
#include "platform/window/timer.h"
#include "platform/window/window.h"

namespace platform::window {

class FrameWnd;

class View : public Window {
public:
    explicit View(std::string className = {});
    ~View() override;

    // Window timers: OnTimer(id) every `elapse` ms (clamped to 10 ..
    // 0x7FFFFFFF); setting a running id restarts it with the new interval.
    UINT SetTimer(UINT nIDEvent, UINT nElapse);
    BOOL KillTimer(UINT nIDEvent);
    const WindowTimers& Timers() const { return m_timers; }
    // Sleeping through ticks that have nothing to do (WindowTimers::Sleep).
    BOOL SleepTimer(UINT nIDEvent, UINT ticks, std::function<void(UINT due)> catchUp) {
        return m_timers.Sleep(nIDEvent, ticks, std::move(catchUp));
    }
    void WakeTimer(UINT nIDEvent) { m_timers.Wake(nIDEvent); }

    CommandTarget& Commands() { return m_commands; }
    const CommandTarget& Commands() const { return m_commands; }
    FrameWnd* GetParentFrame() const { return m_frame; }
    BOOL IsWindowVisible() const;

protected:
    virtual void OnTimer(UINT /*nIDEvent*/) {}
    virtual void OnLButtonDown(UINT /*nFlags*/, POINT /*point*/) {}
    virtual void OnRButtonDown(UINT /*nFlags*/, POINT /*point*/) {}

private:
    friend class FrameWnd;
    friend struct NativeViewEvents;

    WindowTimers m_timers;
    CommandTarget m_commands;
    FrameWnd* m_frame = nullptr;
    std::unique_ptr<NativeView> m_native;
};

}  // namespace platform::window
