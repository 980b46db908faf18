// The main window: a top-level frame with a title, a menu bar, one view as
// its client area, a system menu (a model only: the window manager draws its
// own window menu), placement, show commands, minimise/restore notifications
// and keep-on-top. It routes commands to the active view, itself and the
// application, in that order, and runs the update handlers when one of its
// popups opens. What the frame does on a size change or a close is left to
// the subclass (On... handlers).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/base/wintypes.h"
#include "platform/window/command.h"
#include "platform/window/icon.h"
#include "platform/window/menu.h"
#include "platform/window/message.h"
#include "platform/window/native.h"
#include "platform/window/placement.h"

namespace platform::window {

class View;

class FrameWnd : public MessageSink {
public:
    FrameWnd();
    ~FrameWnd() override;
    FrameWnd(const FrameWnd&) = delete;
    FrameWnd& operator=(const FrameWnd&) = delete;

    // Makes the window, hidden, with the system menu of the platform code,
    // then calls OnCreate; when that returns -1 the window is destroyed again
    // and Create returns FALSE.
    BOOL Create(const char* title, int platformCode);
    // Between Create and DestroyWindow.
    BOOL IsWindow() const;
    // Destroys the window (the view is kept, taken out of it) and calls
    // PostNcDestroy. FALSE when there is no window.
    virtual BOOL DestroyWindow();

    // The view that fills the client area and gets commands first.
    void SetActiveView(View* view);
    View* GetActiveView() const { return m_view; }
    // The last target of the route (the application); may be null.
    void SetApplicationTarget(const CommandTarget* app) { m_app = app; }
    CommandTarget& Commands() { return m_commands; }
    CommandRoute Route() const;
    // Routes a command; FALSE when nobody handles it.
    BOOL OnCmdMsg(UINT id);
    // Runs the update handlers of the popup's items into its states.
    void UpdatePopupUI(Menu* popup);

    // The menu bar, copied from the model; null removes it.
    BOOL SetMenu(const Menu* menu);
    const Menu* GetMenu() const { return m_menuBar.get(); }
    // A key that sends a command as the menu item does, while the window is
    // active; the item with that command shows the key beside its text.
    // `keys` is the portable key text ("Ctrl+Q"). After Create.
    void AddAccelerator(const char* keys, UINT id);
    void SetWindowText(const char* text);
    std::string GetWindowText() const;
    void SetIcon(HICON icon);

    // Show commands (SW_...). Returns whether the window was visible before.
    // Hiding within a moment of minimising waits a little: hiding in the
    // same moment as the window manager's minimise can leave the window
    // impossible to restore. The window counts as hidden at once.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    // Stacking order and, unless SWP_NOMOVE / SWP_NOSIZE, the window
    // rectangle. HWND_TOPMOST / HWND_NOTOPMOST set or clear the window
    // manager's "above" state; HWND_BOTTOM leaves it too and lowers the
    // window, HWND_TOP raises it.
    BOOL SetWindowPos(InsertAfter insertAfter, int x, int y, int cx, int cy, UINT nFlags);
    bool IsTopMost() const;
    // The normal rectangle is the window's frame in screen coordinates, also
    // while the window is minimised, maximised or hidden.
    BOOL GetWindowPlacement(WINDOWPLACEMENT* wp) const;
    // Sets the normal rectangle and shows the window with wp->showCmd. FALSE
    // for a record whose length is not 44.
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* wp);
    RECT GetWindowRect() const;
    void SetForegroundWindow();
    // Repaints what is invalid in the view now.
    void UpdateWindow();

    // The window's own system menu (made from the standard items on the
    // first call); TRUE restores the standard items and returns null.
    Menu* GetSystemMenu(BOOL bRevert);

    // Messages with a run-time number (the icon's callback message) get a
    // handler here; WM_COMMAND, WM_SYSCOMMAND and WM_CLOSE have their own.
    void OnMessage(UINT msg, std::function<LRESULT(WPARAM, LPARAM)> handler);
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual int OnCreate() { return 0; }
    // SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED with the client size;
    // once for every change of state or size, and at the first showing.
    virtual void OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {}
    // Default: minimise, maximise, restore and close; anything else nothing.
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    // The close box or WM_CLOSE. Default: DestroyWindow.
    virtual void OnClose();
    // After the window is gone.
    virtual void PostNcDestroy() {}

    void DefaultSysCommand(UINT nID, LPARAM lParam);

private:
    friend struct NativeFrameEvents;
    friend class View;  // a view leaving before its frame

    // Sends OnSize when the state or the client size differs from the last
    // one sent (and at the first showing); nothing while the program keeps
    // the window hidden.
    void NotifySize();
    bool Minimised() const;
    bool Maximised() const;

    std::unique_ptr<NativeFrame> m_native;  // between Create and DestroyWindow
    // Lives as long as the frame: posted messages check it before they
    // touch the frame, which may be gone by the time they arrive.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // Counts the windows made: a message posted to one is not delivered
    // to the next.
    unsigned m_windowSerial = 0;
    // The program hid the window minimised (m_hiddenZoomed: maximised under
    // it); it stays so until the program shows it, whatever the window
    // manager writes on the withdrawn window (xfwm4, marco rewrite it).
    bool m_hiddenMinimised = false;
    bool m_hiddenZoomed = false;
    bool m_sizeKnown = false;  // a size notification went out for this window
    UINT m_lastType = 0;
    int m_lastCx = -1, m_lastCy = -1;
    View* m_view = nullptr;
    const CommandTarget* m_app = nullptr;
    CommandTarget m_commands;
    std::unique_ptr<Menu> m_menuBar;
    std::unique_ptr<Menu> m_systemMenu;
    int m_platformCode = 95;
    std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_messages;
    std::map<UINT, std::string> m_accelerators;
};

}  // namespace platform::window
