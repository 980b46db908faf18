/*
 * Plays the native side of the window layer in memory: a task queue, a clock that moves only when
 * told to, and records of what frames, surfaces, the tray and popups were asked to do. The window
 * layer gets its timers, frames, views and pointer watches from the factory functions at the end,
 * and these objects share one State with the functions that tests call. Work put off by a call
 * waits in the queue until RunPosted, Advance or RunMessageLoop drains it, so a test must drive
 * one of them before it looks for a later effect. Timers fire in order of due time as the clock is
 * moved on, with the queue drained after each one.
 */
#include "tests/fakes/native_fakes.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "platform/window/desktop_surface.h"
#include "platform/window/message.h"
#include "platform/window/view.h"

namespace fakes {

namespace {

constexpr std::int64_t kNsPerMs = 1000000;

class FakeTimer;
class FakeWatch;

// Holds raw pointers to timers and watches without owning them; each registers itself when built
// and takes itself out when destroyed.
struct State {
    std::deque<std::function<void()>> posted;
    std::int64_t nowNs = 0;
    std::vector<FakeTimer*> timers;
    bool quit = false;
    int quitCode = 0;
    std::vector<RECT> workAreas{RECT{0, 0, 1280, 800}};
    POINT pointer{};
    bool desktopMode = true;  // the next surface made has a desktop mode
    // A deque, because each surface keeps a reference to its own record and adding at the end of a
    // deque leaves such references valid, which a vector would not.
    std::deque<SurfaceRecord> surfaces;
    TrayRecord tray;
    std::optional<UINT> nextChoice;
    std::vector<PopupRecord> popups;
    std::vector<FakeWatch*> watches;  // the pointer's, while they exist
};

// Built on first use. A timer or watch calls it in its constructor, so even a static one is
// destroyed before the state it must leave.
State& S() {
    static State s;
    return s;
}

class FakeTimer : public NativeTimer {
public:
    explicit FakeTimer(std::function<void()> fire) : m_fire(std::move(fire)) {
        S().timers.push_back(this);
    }
    ~FakeTimer() override { std::erase(S().timers, this); }

    void Start(UINT ms, bool once) override {
        m_active = true;
        m_once = once;
        // The period is at least 1 ms, else a repeating timer of 0 ms would stay due for ever and
        // Advance would never end. The first due time is not raised: started with 0 at 5 ms, it is
        // due at 5, then 6, then 7.
        m_periodNs = std::max<std::int64_t>(kNsPerMs, std::int64_t{ms} * kNsPerMs);
        m_dueNs = S().nowNs + std::int64_t{ms} * kNsPerMs;
    }
    void Stop() override { m_active = false; }
    bool IsActive() const override { return m_active; }
    bool Exists() const override { return true; }

    std::int64_t Due() const { return m_dueNs; }
    // Its time has come. The timer may end inside its procedure.
    void Fire() {
        // The state is settled before the procedure runs, so a Stop or Start made inside it holds.
        // The next due time counts from the last one, not from the clock, so the beat does not
        // drift.
        if (m_once)
            m_active = false;
        else
            m_dueNs += m_periodNs;
        // Calls a copy, since destroying the timer inside the procedure would destroy m_fire while
        // it runs. Nothing of the timer may be touched after the call.
        const std::function<void()> fire = m_fire;
        fire();
    }

private:
    std::function<void()> m_fire;
    bool m_active = false;
    bool m_once = false;
    std::int64_t m_periodNs = kNsPerMs;
    std::int64_t m_dueNs = 0;
};

// Finds the active timer with the earliest due time, a time equal to the limit included, or null.
// On a tie the strict comparison keeps the timer made first.
FakeTimer* NextDue(std::int64_t until) {
    FakeTimer* next = nullptr;
    for (FakeTimer* t : S().timers)
        if (t->IsActive() && t->Due() <= until && (!next || t->Due() < next->Due())) next = t;
    return next;
}

class FakeView : public NativeView {
public:
    explicit FakeView(View& view) : m_view(view) {
        view.SetRepaintScheduler(
            [this, alive = std::weak_ptr<int>(m_alive)] {
                // Requests made before the queued task runs share one repaint. The task holds a
                // raw pointer to this object, so it tests the weak pointer before it reads a
                // member.
                if (m_pending) return;
                m_pending = true;
                PostToEventLoop([this, alive] {
                    if (alive.expired() || !m_pending) return;
                    // Cleared before painting, so an invalidation made while painting can queue
                    // another repaint.
                    m_pending = false;
                    if (!m_view.UpdateRegion().IsEmpty()) m_view.UpdateWindow();
                });
            },
            [this] { m_pending = false; });
    }
    bool Visible() const override { return m_shown; }

    // Where the frame puts it; a new size is painted at once.
    void Place(const RECT& r) {
        // The window and client rectangles are the same: a view has no border here.
        m_view.SetGeometry(r, r);
        if (!m_view.UpdateRegion().IsEmpty()) m_view.UpdateWindow();
    }
    // Every showing repaints the window whole.
    void SetShown(bool shown) {
        const bool appears = shown && !m_shown;
        m_shown = shown;
        if (!appears) return;
        m_view.InvalidateRect(nullptr, TRUE);
        m_view.UpdateWindow();
    }

private:
    View& m_view;
    bool m_shown = false;
    bool m_pending = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Gives null for a null view and for one whose native side is not a FakeView, so callers must test
// the result.
FakeView* ViewOf(View* view) {
    return view ? dynamic_cast<FakeView*>(NativeViewEvents::Of(*view)) : nullptr;
}

class FakeFrame : public NativeFrame {
public:
    explicit FakeFrame(FrameWnd& frame) : m_frame(frame) {}
    ~FakeFrame() override { Destroy(); }

    void Destroy() override {
        if (rec.destroyed) return;
        rec.destroyed = true;
        // Comes before the record is cleared, because Client() finds the view through rec.client.
        // A second Destroy, as from the destructor, returns above.
        if (FakeView* v = ViewOf(Client())) v->SetShown(false);
        rec.client = nullptr;
        rec.visible = false;
    }
    void SetClient(View* view) override {
        // Only a view that is being replaced is hidden; setting the same one again leaves it
        // shown, and so does not repaint it whole.
        if (FakeView* old = ViewOf(Client()); old && rec.client != view) old->SetShown(false);
        rec.client = view;
        SyncClient();
    }
    void SetMenuBar(Menu* bar, const std::map<UINT, std::string>&) override {
        rec.menuBar.clear();
        if (!bar) return;
        for (const MenuItem& item : bar->Items())
            if (item.IsPopup()) rec.menuBar.push_back(item.text);
    }
    void AddAccelerator(const std::string& key, UINT id,
                        const std::map<UINT, std::string>&) override {
        rec.shortcuts[id] = key;
    }
    void SetTitle(const std::string& text) override { rec.title = text; }
    std::string Title() const override { return rec.title; }
    void SetIcon(HICON) override {}

    // Returns whether the frame was visible before the call. The flags change at once, but the
    // frame hears of it through the queue, and only if one of the three really changed:
    // SW_SHOWNORMAL on a visible, normal frame posts nothing.
    BOOL Show(int nCmdShow, bool minimised) override {
        const BOOL wasVisible = rec.visible ? TRUE : FALSE;
        const FrameRecord before = rec;
        rec.shows.push_back(nCmdShow);
        switch (nCmdShow) {
            case SW_HIDE:
                rec.visible = false;
                break;
            case SW_SHOWMINIMIZED:
            // The minimising commands leave zoomed as it was, and SW_HIDE leaves both iconic and
            // zoomed.
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE:
            case SW_FORCEMINIMIZE:
                rec.visible = true;
                rec.iconic = true;
                break;
            case SW_SHOWMAXIMIZED:
                rec.visible = true;
                rec.iconic = false;
                rec.zoomed = true;
                break;
            case SW_SHOWNORMAL:
            case SW_RESTORE:
            case SW_SHOWDEFAULT:
            case SW_SHOWNOACTIVATE:
                rec.visible = true;
                rec.iconic = false;
                rec.zoomed = false;
                break;
            default:
                // Mapped in the state its hints ask for.
                if (!rec.visible && minimised) rec.iconic = true;
                rec.visible = true;
                break;
        }
        RecordNormal();
        SyncClient();
        if (rec.visible != before.visible || rec.iconic != before.iconic ||
            rec.zoomed != before.zoomed)
            TellStateLater();
        return wasVisible;
    }
    bool Visible() const override { return rec.visible; }
    bool Iconic() const override { return rec.iconic; }
    bool Zoomed() const override { return rec.zoomed; }
    // Bottom takes the topmost mark away as NoTopMost does; any other position leaves it
    // unchanged.
    void Stack(InsertAfter insertAfter) override {
        if (insertAfter == InsertAfter::TopMost) rec.topMost = true;
        if (insertAfter == InsertAfter::NoTopMost || insertAfter == InsertAfter::Bottom)
            rec.topMost = false;
    }
    bool TopMost() const override { return rec.topMost; }
    void Move(int x, int y) override {
        rec.frame = RECT{x, y, x + (rec.frame.right - rec.frame.left),
                         y + (rec.frame.bottom - rec.frame.top)};
        RecordNormal();
        SyncClient();
    }
    void ResizeFrame(int cx, int cy, std::optional<POINT>) override {
        rec.frame.right = rec.frame.left + cx;
        rec.frame.bottom = rec.frame.top + cy;
        RecordNormal();
        SyncClient();
        // A visible frame is told even though no flag changed, so a resize also reaches it as a
        // change of state.
        if (rec.visible) TellStateLater();
    }
    void NormalWhileHidden() override {
        if (rec.visible) return;
        rec.iconic = false;
        rec.zoomed = false;
    }
    // Until a normal position has been recorded or set, the present frame stands in for it.
    RECT NormalFrame() const override { return rec.normal.value_or(rec.frame); }
    void SetNormalFrame(const RECT& frame) override { rec.normal = frame; }
    RECT FrameRect() const override { return rec.frame; }
    SIZE ClientSize() const override {
        return SIZE{rec.frame.right - rec.frame.left, rec.frame.bottom - rec.frame.top};
    }
    void Activate() override {}
    std::vector<RECT> WorkAreas() const override { return S().workAreas; }

    void Close() { NativeFrameEvents::CloseAsked(m_frame); }
    // Unlike Show, tells the frame inside the call and leaves visibility, the normal rectangle and
    // the client view alone.
    void Write(bool iconic, bool zoomed) {
        rec.iconic = iconic;
        rec.zoomed = zoomed;
        NativeFrameEvents::StateChanged(m_frame);
    }

    FrameRecord rec;

private:
    // The window manager answers a change of state after the call.
    void TellStateLater() {
        // The frame may be gone or have another native side when the task runs. The alive token is
        // tested first, because the second test already reads the frame.
        PostToEventLoop([f = &m_frame, alive = NativeFrameEvents::Alive(m_frame),
                         native = static_cast<NativeFrame*>(this)] {
            if (!alive.expired() && NativeFrameEvents::Of(*f) == native)
                NativeFrameEvents::StateChanged(*f);
        });
    }
    // The view in the client area while it lives (a view may go first).
    View* Client() const {
        return rec.client && rec.client == m_frame.GetActiveView() ? rec.client : nullptr;
    }
    // Keeps the last rectangle of the plain state: a frame moved while maximised, minimised or
    // hidden changes rec.frame but not this one.
    void RecordNormal() {
        if (rec.visible && !rec.iconic && !rec.zoomed) rec.normal = rec.frame;
    }
    void SyncClient() {
        FakeView* v = ViewOf(Client());
        if (!v) return;
        // Placed before it is shown, so that the painting done on showing has the new size. The
        // view fills the whole frame.
        v->Place(rec.frame);
        v->SetShown(rec.visible);
    }

    FrameWnd& m_frame;
};

// Null when the frame has no native side or one of another type.
FakeFrame* FrameOf(FrameWnd& frame) {
    return dynamic_cast<FakeFrame*>(NativeFrameEvents::Of(frame));
}

// Hears the pointer's device moves as the display's input extension does:
// the event comes through the event loop, and only while listening.
class FakeWatch : public NativePointerWatch {
public:
    explicit FakeWatch(std::function<void()> moved) : m_moved(std::move(moved)) {
        S().watches.push_back(this);
    }
    ~FakeWatch() override { std::erase(S().watches, this); }
    void Listen() override { m_listening = true; }
    bool Listening() const override { return m_listening; }
    // True from a heard move until the next Listen, so a caller reads it before it listens again.
    bool HeardFromDevices() const override { return !m_listening && m_heard; }

    void DeviceMoved() {
        if (!m_listening) return;
        // One Listen hears one move. Listening ends before the callback, so a Listen made inside
        // the callback stays in force.
        m_listening = false;
        m_heard = true;
        if (m_moved) m_moved();
    }

private:
    std::function<void()> m_moved;
    bool m_listening = false;
    bool m_heard = false;
};

// Whether desktop mode is available is fixed when the surface is made; a later
// SetDesktopModeAvailable affects only surfaces made after it.
class FakeSurface : public NativeDesktopSurface {
public:
    FakeSurface(Desktop& desktop, Window& surface)
        : m_desktop(desktop),
          m_surface(surface),
          m_rec(S().surfaces.emplace_back()),
          m_available(S().desktopMode) {}

    void Show() override {
        ++m_rec.shows;
        m_rec.shown = true;
        RECT all{};
        for (const RECT& r : S().workAreas) {
            // The first area is taken as it stands and the others widen it: {0, 0, 1280, 800} and
            // {1280, 0, 2560, 1024} give {0, 0, 2560, 1024}.
            if (all.right <= all.left) {
                all = r;
                continue;
            }
            all = RECT{std::min(all.left, r.left), std::min(all.top, r.top),
                       std::max(all.right, r.right), std::max(all.bottom, r.bottom)};
        }
        // Geometry and monitors are set before the update, so the painting works with the present
        // layout.
        m_surface.SetGeometry(all, all);
        m_desktop.SetMonitors(S().workAreas);
        m_surface.UpdateWindow();
    }
    void Hide() override {
        if (!m_rec.shown) return;
        ++m_rec.hides;
        m_rec.shown = false;
    }
    bool IsShown() const override { return m_rec.shown; }
    bool IsTranslucent() const override { return true; }
    bool Available() const override { return m_available; }
    void SetLostListener(std::function<void()> lost) override { m_rec.lose = std::move(lost); }
    std::vector<RECT> Shape() const override { return {}; }
    // Zero pixels in the number the rectangle holds, 40 for one of 10 by 4; an inverted rectangle
    // counts as empty rather than as a huge size.
    std::vector<std::uint32_t> Picture(const RECT& d) const override {
        return std::vector<std::uint32_t>(
            static_cast<std::size_t>(std::max<LONG>(0, d.right - d.left)) *
            static_cast<std::size_t>(std::max<LONG>(0, d.bottom - d.top)));
    }

private:
    Desktop& m_desktop;
    Window& m_surface;
    SurfaceRecord& m_rec;
    bool m_available;
};

class FakeTray : public NotifyArea {
public:
    BOOL NotifyIcon(DWORD message, const NOTIFYICONDATA&) override {
        TrayRecord& t = S().tray;
        // Noted before the checks, so refused requests are in the list too: adding an icon twice,
        // or changing or deleting one that is not there.
        t.actions.push_back(message);
        if (message == NIM_ADD) {
            if (t.shown) return FALSE;
            t.shown = true;
        } else if (message == NIM_DELETE) {
            if (!t.shown) return FALSE;
            t.shown = false;
        } else if (!t.shown) {
            return FALSE;
        }
        return TRUE;
    }
    void WatchTray(MessageSink* sink, UINT message) override {
        S().tray.watcher = message ? sink : nullptr;
    }
};

// Writes one line per item, with the marks in a fixed order: a checked and greyed item reads "[x]
// (grey) " and then its text. Submenus are not entered.
void Describe(PopupRecord& rec, const Menu& popup) {
    for (const MenuItem& i : popup.Items()) {
        if (i.IsSeparator()) {
            rec.items.push_back("-");
            continue;
        }
        std::string text;
        if (i.flags & MF_CHECKED) text += "[x] ";
        if (i.flags & (MF_GRAYED | MF_DISABLED)) text += "(grey) ";
        rec.items.push_back(text + i.text);
    }
}

}  // namespace

// Also runs what the tasks themselves post, until the queue is empty. Each task is taken off the
// queue before it runs, so a task may post, clear or drain the queue itself.
void RunPosted() {
    while (!S().posted.empty()) {
        std::function<void()> task = std::move(S().posted.front());
        S().posted.pop_front();
        task();
    }
}

// Moves the clock from one due time to the next, so code run by a timer sees that timer's own
// time. From 0 with a 50 ms repeating timer, Advance(120) fires at 50 and 100, then ends at 120
// with the next due at 150.
void Advance(std::uint32_t ms) {
    const std::int64_t until = S().nowNs + std::int64_t{ms} * kNsPerMs;
    RunPosted();
    while (FakeTimer* t = NextDue(until)) {
        // A timer that is already overdue fires at the present time; the clock must not go back to
        // its due time.
        S().nowNs = std::max(S().nowNs, t->Due());
        t->Fire();
        RunPosted();
    }
    S().nowNs = until;
    RunPosted();
}

bool QuitPosted() {
    return S().quit;
}

int QuitCode() {
    return S().quitCode;
}

void ClearQuit() {
    S().quit = false;
    S().quitCode = 0;
}

int RunningTimers() {
    return static_cast<int>(std::count_if(S().timers.begin(), S().timers.end(),
                                          [](FakeTimer* t) { return t->IsActive(); }));
}

FrameRecord* Frame(FrameWnd& frame) {
    FakeFrame* f = FrameOf(frame);
    return f ? &f->rec : nullptr;
}

void ClickClose(FrameWnd& frame) {
    if (FakeFrame* f = FrameOf(frame)) f->Close();
}

void WindowManagerWrites(FrameWnd& frame, bool iconic, bool zoomed) {
    if (FakeFrame* f = FrameOf(frame)) f->Write(iconic, zoomed);
}

void SetWorkAreas(std::vector<RECT> areas) {
    S().workAreas = std::move(areas);
}

// Changes the position without posting an event, so no watch hears of it. A SetPointer to the same
// place afterwards posts none either.
void WarpPointer(POINT pt) {
    S().pointer = pt;
}

void SetDesktopModeAvailable(bool available) {
    S().desktopMode = available;
}

void SetPointer(POINT pt) {
    if (pt == S().pointer) return;
    S().pointer = pt;
    // The position is new at once, while the watches hear of it only when the queue runs.
    PostToEventLoop([] {
        // Watches made or gone before the event is handled do not hear it.
        for (FakeWatch* w : std::vector<FakeWatch*>(S().watches))
            if (std::find(S().watches.begin(), S().watches.end(), w) != S().watches.end())
                w->DeviceMoved();
    });
}

void LoseSurface() {
    if (SurfaceRecord* rec = LastSurface(); rec && rec->lose) rec->lose();
}

// The record made last, which stays after its surface is gone; null only before the first surface.
SurfaceRecord* LastSurface() {
    return S().surfaces.empty() ? nullptr : &S().surfaces.back();
}

TrayRecord& Tray() {
    return S().tray;
}

void ChooseInNextPopup(UINT id) {
    S().nextChoice = id;
}

const std::vector<PopupRecord>& Popups() {
    return S().popups;
}

// Queued tasks are dropped without being run. The clock goes on from where it was, timers and
// watches stay registered for their owners, and surface records stay because surfaces hold
// references to them.
void Reset() {
    State& s = S();
    s.posted.clear();
    s.quit = false;
    s.quitCode = 0;
    s.workAreas = {RECT{0, 0, 1280, 800}};
    s.pointer = POINT{};
    s.desktopMode = true;
    s.tray = TrayRecord{};
    s.nextChoice.reset();
    s.popups.clear();
}

}  // namespace fakes

// The native side as the window layer asks for it.
namespace platform::window {

void PostToEventLoop(std::function<void()> task) {
    fakes::S().posted.push_back(std::move(task));
}

std::int64_t EventLoopNowNs() {
    return fakes::S().nowNs;
}

std::unique_ptr<NativeTimer> MakeNativeTimer(std::function<void()> fire) {
    return std::make_unique<fakes::FakeTimer>(std::move(fire));
}

std::unique_ptr<NativeFrame> MakeNativeFrame(FrameWnd& frame) {
    return std::make_unique<fakes::FakeFrame>(frame);
}

std::unique_ptr<NativeView> MakeNativeView(View& view) {
    return std::make_unique<fakes::FakeView>(view);
}

POINT NativePointerPos() {
    return fakes::S().pointer;
}

bool NativePointerLive() {
    return true;
}

std::unique_ptr<NativePointerWatch> WatchNativePointer(std::function<void()> moved) {
    return std::make_unique<fakes::FakeWatch>(std::move(moved));
}

std::unique_ptr<NativeDesktopSurface> MakeNativeDesktopSurface(Desktop& desktop, Window& surface) {
    return std::make_unique<fakes::FakeSurface>(desktop, surface);
}

NotifyArea& ToolkitNotifyArea() {
    static fakes::FakeTray tray;
    return tray;
}

std::optional<UINT> ShowNativePopupMenu(Menu& popup, UINT nFlags, int x, int y, FrameWnd* owner) {
    // The owner updates the items first, so the record shows the checks and greying as a user
    // would see them.
    if (owner) owner->UpdatePopupUI(&popup);
    fakes::PopupRecord rec;
    rec.flags = nFlags;
    rec.at = POINT{x, y};
    fakes::Describe(rec, popup);
    fakes::S().popups.push_back(std::move(rec));
    // A choice serves one popup and is then forgotten; without one the answer is 0. The id is not
    // checked against the items.
    const UINT chosen = fakes::S().nextChoice.value_or(0);
    fakes::S().nextChoice.reset();
    return chosen;
}

int RunMessageLoop() {
    // Until a quit, with the clock moved on to each next timer; a loop with
    // nothing left to wait for ends.
    while (!fakes::S().quit) {
        fakes::RunPosted();
        // Tested again because the drain may have brought the quit; the clock then stays where it
        // is.
        if (fakes::S().quit) break;
        fakes::FakeTimer* next = fakes::NextDue(INT64_MAX);
        if (!next) break;
        // The division drops part of a millisecond, so one more is added to be sure of reaching
        // the timer: a timer due in 100 ms moves the clock by 101.
        fakes::Advance(static_cast<std::uint32_t>(
            std::max<std::int64_t>(0, next->Due() - fakes::S().nowNs) / fakes::kNsPerMs + 1));
    }
    return fakes::S().quitCode;
}

void PostQuitMessage(int exitCode) {
    // Once the current event is handled, as the toolkit does.
    PostToEventLoop([exitCode] {
        // Stays set until ClearQuit or Reset; a loop started before that returns at once with this
        // code. Tasks queued behind this one still run in the same drain.
        fakes::S().quit = true;
        fakes::S().quitCode = exitCode;
    });
}

// The tests' sessions need no desktop helper.
std::unique_ptr<NativeDesktopHelper> MakeNativeDesktopHelper() {
    return nullptr;
}

}  // namespace platform::window
