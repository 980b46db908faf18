// The frame's rules without the screen: routing, messages, the system menu,
// the menu bar's and the accelerators' models, placement and the size
// notifications. The window itself is a NativeFrame.
#include "platform/window/frame.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/window/view.h"

namespace platform::window {

namespace {

// The height of a title bar's strip, for judging whether a window can be
// taken hold of where it is.
constexpr LONG kTitleStrip = 24;
// Without any screen a stored rectangle is held to a screen of this size.
constexpr RECT kNoScreen{0, 0, 640, 480};

// Signed, so a reversed rectangle gives a negative width, which the callers catch together with
// zero.
LONG Width(const RECT& r) {
    return r.right - r.left;
}
LONG Height(const RECT& r) {
    return r.bottom - r.top;
}

// Counted in 64 bits: near the integer ends a difference overflows.
std::int64_t OverlapArea(const RECT& a, const RECT& b) {
    // Widening the first operand makes the whole subtraction 64-bit. {0,0,10,10} and {6,4,20,20}
    // give w = 4 and h = 6, so 24. Both signs are tested, because two negative sides would
    // multiply to a positive area.
    const std::int64_t w = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const std::int64_t h = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return (w > 0 && h > 0) ? w * h : 0;
}

RECT Sized(LONG left, LONG top, LONG cx, LONG cy) {
    return RECT{left, top, left + cx, top + cy};
}

}  // namespace

// Asks for half of the area and half of the title strip's width on the work areas, summed so that
// a window across two screens counts. On one area of {0,0,1920,1080}, an 800 by 600 window at left
// -400, top 0 just passes (400 * 2 >= 800); at -401 it fails.
bool WellShown(const RECT& r, const std::vector<RECT>& workAreas) {
    // Also keeps the strip at least one unit high, so the division by its height below is valid.
    if (Width(r) <= 0 || Height(r) <= 0) return false;
    const RECT strip = Sized(r.left, r.top, Width(r), std::min(Height(r), kTitleStrip));
    std::int64_t shown = 0;
    std::int64_t titleShown = 0;
    for (const RECT& g : workAreas) {
        shown += OverlapArea(r, g);
        // The strip counts only where a work area holds its full height; dividing the overlap by
        // that height turns it back into a width.
        if (g.top <= strip.top && strip.bottom <= g.bottom)
            titleShown += OverlapArea(strip, g) / Height(strip);
    }
    const std::int64_t area = std::int64_t{Width(r)} * Height(r);
    return shown * 2 >= area && titleShown * 2 >= Width(r);
}

std::optional<RECT> SaneNormalRect(const RECT& r, const std::vector<RECT>& workAreas) {
    const std::int64_t w = std::int64_t{r.right} - r.left;
    const std::int64_t h = std::int64_t{r.bottom} - r.top;
    if (w <= 0 || h <= 0) return std::nullopt;
    std::optional<RECT> bounds;
    for (const RECT& g : workAreas) {
        // An empty work area must not stretch the bounds.
        if (Width(g) <= 0 || Height(g) <= 0) continue;
        bounds = bounds ? RECT{std::min(bounds->left, g.left), std::min(bounds->top, g.top),
                               std::max(bounds->right, g.right), std::max(bounds->bottom, g.bottom)}
                        : g;
    }
    // The box around all work areas, which may include gaps that no screen covers; WellShown
    // therefore still checks against the single areas.
    const RECT all = bounds.value_or(kNoScreen);
    // Positions far beyond any screen are held to a range where the
    // arithmetic below cannot overflow; such a rectangle is moved home.
    constexpr LONG kFar = 1 << 24;
    // The size is cut to that box before anything is judged, so a window larger than all screens
    // together is not refused but shrunk.
    RECT out = Sized(std::clamp<LONG>(r.left, -kFar, kFar), std::clamp<LONG>(r.top, -kFar, kFar),
                     static_cast<LONG>(std::min<std::int64_t>(w, Width(all))),
                     static_cast<LONG>(std::min<std::int64_t>(h, Height(all))));
    if (WellShown(out, workAreas)) return out;

    // Picks the work area with the largest overlap, the first one on a tie. It stays null when the
    // rectangle touches none, and the window then goes to the top left corner of the first area.
    const RECT* home = nullptr;
    std::int64_t most = 0;
    for (const RECT& g : workAreas) {
        const std::int64_t a = OverlapArea(out, g);
        if (a > most) {
            most = a;
            home = &g;
        }
    }
    const LONG cx = Width(out);
    const LONG cy = Height(out);
    if (!home) {
        const RECT g = workAreas.empty() ? all : workAreas.front();
        return Sized(g.left, g.top, std::min(cx, Width(g)), std::min(cy, Height(g)));
    }
    const RECT& g = *home;
    // The size is fitted first, so that g.right - fitX is not below g.left, as std::clamp
    // requires. On an area from 0 to 1920, a window 800 wide at left 1700 is moved to 1120.
    const LONG fitX = std::min(cx, Width(g));
    const LONG fitY = std::min(cy, Height(g));
    return Sized(std::clamp(out.left, g.left, g.right - fitX),
                 std::clamp(out.top, g.top, g.bottom - fitY), fitX, fitY);
}

// Tells whether a show command maps the window as an icon. Commands not listed, SW_SHOW among
// them, do not change the state, so the present one is the answer.
bool ShowMapsIconic(int nCmdShow, bool minimised) {
    switch (nCmdShow) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            return true;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
        case SW_SHOWNOACTIVATE:
        case SW_SHOWMAXIMIZED:
            return false;
        default:
            return minimised;
    }
}

// Keep applies only when a minimised window is mapped as an icon again. Otherwise the client
// rectangle is chosen only if the decoration is known and the toolkit has none; an unknown
// decoration is treated like one the toolkit has.
MapPlacement PlacementBeforeMap(bool mapsIconic, bool minimised, bool decorationKnown,
                                bool toolkitHasDecoration) {
    if (mapsIconic && minimised) return MapPlacement::Keep;
    if (!decorationKnown || toolkitHasDecoration) return MapPlacement::FramePosition;
    return MapPlacement::ClientRect;
}

// NotifySize drops repeats, so the same state may be reported more than once.
void NativeFrameEvents::StateChanged(FrameWnd& frame) {
    frame.NotifySize();
}

// The default OnClose destroys the window, so Of may return null after this call.
void NativeFrameEvents::CloseAsked(FrameWnd& frame) {
    frame.OnClose();
}

NativeFrame* NativeFrameEvents::Of(FrameWnd& frame) {
    return frame.m_native.get();
}

// A weak token: the holder can tell whether the frame still exists without keeping it alive.
std::weak_ptr<int> NativeFrameEvents::Alive(FrameWnd& frame) {
    return frame.m_alive;
}

FrameWnd::FrameWnd() = default;

// The view may outlive the frame, so its back pointer is cleared first. The native window is
// dropped directly here, without the PostNcDestroy call that DestroyWindow makes.
FrameWnd::~FrameWnd() {
    if (m_view) m_view->m_frame = nullptr;
    // The native window lets the view's go before it goes itself.
    m_native.reset();
}

BOOL FrameWnd::Create(const char* title, int platformCode) {
    if (m_native) return FALSE;
    m_platformCode = platformCode;
    m_native = MakeNativeFrame(*this);
    if (!m_native) return FALSE;
    // A new number for each window lets PostMessage drop what was posted to an earlier one.
    ++m_windowSerial;
    m_hiddenMinimised = m_hiddenZoomed = false;
    // Forgets the previous window's size, so the first notification of a visible new window
    // reaches OnSize even if the values are equal.
    m_sizeKnown = false;
    m_lastType = 0;
    m_lastCx = m_lastCy = -1;
    if (title) SetWindowText(title);
    // A view and a menu set before Create, or left from an earlier window, are handed to the new
    // native window here.
    if (m_view) SetActiveView(m_view);
    if (m_menuBar) SetMenu(std::make_unique<Menu>(*m_menuBar).get());
    // A result of -1 refuses the creation; the window then goes the normal way, PostNcDestroy
    // included, before FALSE is returned.
    if (OnCreate() == -1) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL FrameWnd::IsWindow() const {
    return m_native ? TRUE : FALSE;
}

BOOL FrameWnd::DestroyWindow() {
    if (!m_native) return FALSE;
    // Taken first: what the window does while it goes finds no window.
    std::unique_ptr<NativeFrame> native = std::move(m_native);
    native->Destroy();
    native.reset();
    // Nothing touches a member after this call, so the hook may delete the frame.
    PostNcDestroy();
    return TRUE;
}

void FrameWnd::SetActiveView(View* view) {
    m_view = view;
    if (!view) return;
    view->m_frame = this;
    if (m_native) m_native->SetClient(view);
}

// Built anew for each use, so it follows the current view. Commands are offered to the view first,
// then the frame, then the application.
CommandRoute FrameWnd::Route() const {
    return CommandRoute({m_view ? &m_view->Commands() : nullptr, &m_commands, m_app});
}

BOOL FrameWnd::OnCmdMsg(UINT id) {
    return Route().OnCmdMsg(id);
}

void FrameWnd::UpdatePopupUI(Menu* popup) {
    if (!popup) return;
    const CommandRoute route = Route();
    for (MenuItem& item : popup->Items()) {
        if (item.IsSeparator() || item.IsPopup()) continue;
        // Starts from the item's present state, so whatever the update leaves alone is written
        // back. An item that was only MF_DISABLED and stays disabled comes out as MF_GRAYED.
        CCmdUI ui(item.id, !(item.flags & (MF_GRAYED | MF_DISABLED)), item.flags & MF_CHECKED);
        route.DoUpdate(&ui);
        item.flags &= ~(MF_GRAYED | MF_DISABLED | MF_CHECKED);
        if (!ui.m_bEnabled) item.flags |= MF_GRAYED;
        if (ui.m_bChecked) item.flags |= MF_CHECKED;
        if (ui.m_bTextChanged) item.text = ui.m_strText;
    }
}

BOOL FrameWnd::SetMenu(const Menu* menu) {
    // Copied before the old bar is released, so the argument may be the frame's own bar. The
    // caller keeps ownership of what it passed.
    std::unique_ptr<Menu> copy = menu ? std::make_unique<Menu>(*menu) : nullptr;
    m_menuBar = std::move(copy);
    if (m_native) m_native->SetMenuBar(m_menuBar.get(), m_accelerators);
    return TRUE;
}

void FrameWnd::AddAccelerator(const char* keys, UINT id) {
    // One key per command: a second call with the same id replaces the first. The map is kept so
    // that SetMenu can pass it on with a new bar.
    m_accelerators[id] = keys;
    if (m_native) m_native->AddAccelerator(keys, id, m_accelerators);
}

// Without a window the text is not kept; it must be given to Create or set afterwards.
void FrameWnd::SetWindowText(const char* text) {
    if (m_native) m_native->SetTitle(text ? text : "");
}

std::string FrameWnd::GetWindowText() const {
    return m_native ? m_native->Title() : std::string();
}

void FrameWnd::SetIcon(HICON icon) {
    if (m_native && icon) m_native->SetIcon(icon);
}

BOOL FrameWnd::ShowWindow(int nCmdShow) {
    if (!m_native) return FALSE;
    // Both are read before the hidden flags change below, because they depend on those flags and
    // Show needs the state from before the command.
    const bool minimised = Minimised();
    const bool zoomed = Maximised();
    if (nCmdShow == SW_HIDE) {
        // Hidden again, it keeps what it was at the first hide.
        if (m_native->Visible()) {
            m_hiddenMinimised = minimised;
            // Remembered only together with minimised, since Maximised consults it only then;
            // otherwise the native window is asked.
            m_hiddenZoomed = minimised && zoomed;
        }
    } else {
        m_hiddenMinimised = m_hiddenZoomed = false;
    }
    return m_native->Show(nCmdShow, minimised);
}

BOOL FrameWnd::IsWindowVisible() const {
    return m_native && m_native->Visible() ? TRUE : FALSE;
}

BOOL FrameWnd::IsIconic() const {
    return Minimised() ? TRUE : FALSE;
}

BOOL FrameWnd::IsZoomed() const {
    return Maximised() ? TRUE : FALSE;
}

bool FrameWnd::Minimised() const {
    if (!m_native) return false;
    return m_hiddenMinimised || m_native->Iconic();
}

// May be true together with Minimised: such a window returns to maximised, which
// GetWindowPlacement reports as WPF_RESTORETOMAXIMIZED.
bool FrameWnd::Maximised() const {
    if (!m_native) return false;
    return m_hiddenMinimised ? m_hiddenZoomed : m_native->Zoomed();
}

// The steps run in a fixed order: stacking, moving, sizing, showing, hiding. With both the show
// and the hide flag the window ends up hidden.
BOOL FrameWnd::SetWindowPos(InsertAfter insertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    if (!m_native) return FALSE;
    if (!(nFlags & SWP_NOZORDER)) m_native->Stack(insertAfter);
    if (!(nFlags & SWP_NOMOVE)) m_native->Move(x, y);
    if (!(nFlags & SWP_NOSIZE)) {
        std::optional<POINT> at;
        if (!(nFlags & SWP_NOMOVE)) at = POINT{x, y};
        m_native->ResizeFrame(cx, cy, at);
    }
    if (nFlags & SWP_SHOWWINDOW) ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return TRUE;
}

bool FrameWnd::IsTopMost() const {
    return m_native && m_native->TopMost();
}

BOOL FrameWnd::GetWindowPlacement(WINDOWPLACEMENT* wp) const {
    if (!m_native || !wp) return FALSE;
    // SetWindowPlacement demands this same length, so a record filled here can be handed back.
    wp->length = 44;
    wp->flags = 0;
    if (Minimised()) {
        wp->showCmd = SW_SHOWMINIMIZED;
        if (Maximised()) wp->flags |= WPF_RESTORETOMAXIMIZED;
    } else if (Maximised()) {
        wp->showCmd = SW_SHOWMAXIMIZED;
    } else {
        wp->showCmd = SW_SHOWNORMAL;
    }
    // The window manager keeps no icon or maximised position of ours.
    wp->ptMinPosition = POINT{-1, -1};
    wp->ptMaxPosition = POINT{-1, -1};
    wp->rcNormalPosition = m_native->NormalFrame();
    return TRUE;
}

BOOL FrameWnd::SetWindowPlacement(const WINDOWPLACEMENT* wp) {
    if (!m_native || !wp || wp->length != 44) return FALSE;
    // An empty or reversed rectangle skips the geometry only; the show command below is still
    // carried out.
    if (const std::optional<RECT> normal =
            SaneNormalRect(wp->rcNormalPosition, m_native->WorkAreas())) {
        // Geometry belongs to the normal state: leave the others first, as
        // a hidden window does not mind.
        m_native->NormalWhileHidden();
        // A hidden window would otherwise still be reported as minimised from the remembered
        // flags.
        if (!m_native->Visible()) m_hiddenMinimised = m_hiddenZoomed = false;
        SetWindowPos(HWND_TOP, normal->left, normal->top, Width(*normal), Height(*normal),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Tested again, because the window may have gone during the calls above.
        if (m_native) m_native->SetNormalFrame(*normal);
    }
    // Comes last, so that the window appears in its new place and in the state asked for.
    ShowWindow(static_cast<int>(wp->showCmd));
    return TRUE;
}

RECT FrameWnd::GetWindowRect() const {
    return m_native ? m_native->FrameRect() : RECT{};
}

void FrameWnd::SetForegroundWindow() {
    if (m_native) m_native->Activate();
}

void FrameWnd::UpdateWindow() {
    if (m_view) m_view->UpdateWindow();
}

// Built on first request and then kept, so changes made through the pointer last. Reverting frees
// the menu, which ends earlier pointers, and the next request builds a fresh one.
Menu* FrameWnd::GetSystemMenu(BOOL bRevert) {
    if (bRevert) {
        m_systemMenu.reset();
        return nullptr;
    }
    if (!m_systemMenu) m_systemMenu = std::make_unique<Menu>(MakeSystemMenu(m_platformCode));
    return m_systemMenu.get();
}

// A later handler for the same message replaces the earlier one. Handlers for WM_COMMAND,
// WM_SYSCOMMAND and WM_CLOSE are not reached, as SendMessage deals with those first.
void FrameWnd::OnMessage(UINT msg, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    m_messages[msg] = std::move(handler);
}

LRESULT FrameWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            // The command id is the low 16 bits, so 0x18001 means 0x8001. The result is 0 when the
            // command was handled and 1 when not.
            return OnCmdMsg(static_cast<UINT>(wParam & 0xFFFF)) ? 0 : 1;
        case WM_SYSCOMMAND:
            OnSysCommand(static_cast<UINT>(wParam), lParam);
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        default:
            break;
    }
    auto it = m_messages.find(msg);
    if (it == m_messages.end() || !it->second) return 0;
    // Runs a copy, because the handler may replace its own entry in the map or end the frame while
    // it runs.
    auto handler = it->second;
    return handler(wParam, lParam);
}

void FrameWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Delivered only while the window it was posted to exists, as messages
    // die with their window.
    if (!m_native) return;
    PostToEventLoop(
        [this, alive = std::weak_ptr<int>(m_alive), serial = m_windowSerial, msg, wParam, lParam] {
            // The token is tested first, since no member may be read once the frame is gone. The
            // serial catches a window destroyed and created again in between: a message posted
            // under 1 is dropped under 2.
            if (alive.expired() || !m_native || m_windowSerial != serial) return;
            SendMessage(msg, wParam, lParam);
        });
}

void FrameWnd::OnSysCommand(UINT nID, LPARAM lParam) {
    DefaultSysCommand(nID, lParam);
}

void FrameWnd::DefaultSysCommand(UINT nID, LPARAM) {
    // The low four bits are masked off before comparing, so 0xF023 is treated as 0xF020.
    switch (nID & 0xFFF0) {
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        case SC_CLOSE:
            SendMessage(WM_CLOSE, 0, 0);
            break;
        default:
            break;  // the window manager moves and sizes; other items do nothing
    }
}

void FrameWnd::OnClose() {
    DestroyWindow();
}

void FrameWnd::NotifySize() {
    // A window the program withdrew is restored only by the program's own
    // show: the window manager cannot restore it, and what some write on it
    // meanwhile (their own _NET_WM_STATE, WM_STATE Normal) is no restore.
    if (!m_native || !m_native->Visible()) return;
    // A minimised window reports 0 by 0; the client size is read only in the other states.
    UINT type = SIZE_RESTORED;
    int cx = 0, cy = 0;
    if (m_native->Iconic()) {
        type = SIZE_MINIMIZED;
    } else {
        type = m_native->Zoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        const SIZE s = m_native->ClientSize();
        cx = s.cx;
        cy = s.cy;
    }
    if (m_sizeKnown && type == m_lastType && cx == m_lastCx && cy == m_lastCy) return;
    // Stored before OnSize runs, so a notification raised from inside it with the same values is
    // dropped instead of recursing.
    m_sizeKnown = true;
    m_lastType = type;
    m_lastCx = cx;
    m_lastCy = cy;
    OnSize(type, cx, cy);
}

}  // namespace platform::window
