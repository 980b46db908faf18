// Desktop mode's surface and pointer for this session (desktop_backend.h):
// the session asked through the toolkit, the bus and the compositor, the
// choice said in one line.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/log.h"
#include "platform/window/desktop_backend.h"
#include "platform/window/native.h"
#include "platform/window/qt/desktop_surfaces.h"
#include "platform/window/qt/gnome/shell_desktop.h"
#include "platform/window/qt/wayland/kwin_pointer.h"
#include "platform/window/window.h"
#if __has_include("platform/window/qt/wayland/layer_shell.h")
#include "platform/window/qt/wayland/layer_shell.h"
// Set only when the header is there to include, so the probe below and the cases of the switch at
// the end are built in or left out together.
#define PURRL_LAYER_SHELL 1
#endif

namespace platform::window {

namespace {

// A variable that is set but empty counts as not set; the null test has to come first, since
// getenv gives null for an unknown name.
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
}

// Answers the questions of ChooseDesktopBackend and keeps what it learned on the way: kwin and
// gnomeShell are filled as side effects of the calls, so they mean something only once the choice
// is made.
class QtSessionProbe : public SessionProbe {
public:
    bool WaylandSession() override {
        // The toolkit's own tests on its offscreen platform keep to X11's
        // surface, whatever session they are started from.
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return false;
        const char* type = std::getenv("XDG_SESSION_TYPE");
        // One sign is enough. A program running through XWayland has an X11 platform name, yet
        // WAYLAND_DISPLAY or the session type still makes this a Wayland session.
        return Set("WAYLAND_DISPLAY") || (type != nullptr && std::string(type) == "wayland") ||
               QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    }
    SessionCheck LayerShell() override {
#ifdef PURRL_LAYER_SHELL
        const wayland::LayerProbe probe = wayland::ProbeLayerShell();
        return {probe.usable, probe.why};
#else
        return {false, "this build has no layer-shell surface"};
#endif
    }
    bool OnBus(const std::string& name) override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The order matters: the interface is used only on a connected bus and when it is not
        // null. A failed query yields a reply whose value is false, so an error reads as "not
        // there".
        const bool on = bus.isConnected() && bus.interface() &&
                        bus.interface()->isServiceRegistered(QString::fromStdString(name)).value();
        // Remembered whatever is chosen later, for the WindowOnly case; asking for other names
        // leaves it alone.
        if (on && name == "org.gnome.Shell") gnomeShell = true;
        return on;
    }
    // Not a mere question: a yes leaves the GNOME link started, or a started KWinPointer in kwin.
    // The reason is filled only on a no.
    SessionCheck PointerAnswers(DesktopBackend pair) override {
        if (pair == DesktopBackend::GnomeShell) {
            // An empty string means that the link started; other text is the reason it did not,
            // and goes into the answer.
            const std::string why = gnome::StartShellLink();
            if (why.empty()) return {true, {}};
            return {false, why +
                               "; the Cat menu's \"GNOME Desktop Helper...\" tells how to turn "
                               "it on"};
        }
        if (pair != DesktopBackend::LayerKWin) return {false, "not built in"};
        auto pointer = std::make_unique<wayland::KWinPointer>();
        QString why;
        if (!pointer->Start(wayland::KWinPointer::kHandshakeMs, &why))
            return {false, why.toStdString()};
        // Kept only after a successful start, so the surface gets the very pointer that answered.
        // On failure the local one is destroyed and kwin stays as it was.
        kwin = std::move(pointer);
        return {true, {}};
    }

    std::unique_ptr<wayland::KWinPointer> kwin;  // the one that answered
    bool gnomeShell = false;                     // GNOME Shell is on the bus
};

// No desktop mode in this session: nothing is ever put up.
class WindowOnlySurface : public NativeDesktopSurface {
public:
    void Show() override {}
    void Hide() override {}
    bool IsShown() const override { return false; }
    bool IsTranslucent() const override { return false; }
    std::vector<RECT> Shape() const override { return {}; }
    std::vector<std::uint32_t> Picture(const RECT& device) const override {
        // Zeroed pixels, one for each device pixel asked for: a rectangle from (10, 20) to (110,
        // 70) gives 100 * 50 = 5000 of them. An inverted side counts as 0, so the result is then
        // empty.
        return std::vector<std::uint32_t>(
            static_cast<std::size_t>(std::max<LONG>(0, device.right - device.left)) *
            static_cast<std::size_t>(std::max<LONG>(0, device.bottom - device.top)));
    }
    bool Available() const override { return false; }
};

// A compositor's surface with the pointer that goes with it: the desktop
// follows that pointer (in the window too) while the surface exists.
class PairedSurface : public NativeDesktopSurface {
public:
    PairedSurface(Desktop& desktop, std::unique_ptr<PointerSource> pointer,
                  std::unique_ptr<NativeDesktopSurface> surface)
        : m_desktop(desktop),
          m_before(desktop.Pointer()),
          m_pointer(std::move(pointer)),
          m_surface(std::move(surface)) {
        // The desktop gets a plain pointer while ownership stays here. The one it had before was
        // saved in the initializer list, ahead of this call.
        m_desktop.SetPointer(m_pointer.get());
    }
    ~PairedSurface() override {
        // The surface goes first, while its pointer is still alive and set; m_pointer itself is
        // freed only after this body, when the desktop no longer holds it.
        m_surface.reset();
        // If something else has set another pointer meanwhile, that one stays.
        if (m_desktop.Pointer() == m_pointer.get()) m_desktop.SetPointer(m_before);
    }
    void Show() override { m_surface->Show(); }
    void Hide() override { m_surface->Hide(); }
    bool IsShown() const override { return m_surface->IsShown(); }
    bool IsTranslucent() const override { return m_surface->IsTranslucent(); }
    std::vector<RECT> Shape() const override { return m_surface->Shape(); }
    std::vector<std::uint32_t> Picture(const RECT& device) const override {
        return m_surface->Picture(device);
    }
    bool Available() const override { return m_surface->Available(); }
    // Passed on like the rest, so that the wrapped surface itself holds the listener.
    void SetLostListener(std::function<void()> lost) override {
        m_surface->SetLostListener(std::move(lost));
    }

private:
    Desktop& m_desktop;
    // Not owned: it must outlive this object, which may hand it back to the desktop.
    const PointerSource* m_before;
    std::unique_ptr<PointerSource> m_pointer;
    std::unique_ptr<NativeDesktopSurface> m_surface;
};

}  // namespace

// Never returns null: a case that breaks out of the switch ends in a WindowOnlySurface.
std::unique_ptr<NativeDesktopSurface> MakeNativeDesktopSurface(Desktop& desktop, Window& surface) {
    QtSessionProbe probe;
    // The variable is handed over as it is, null when unset. The probe must live on past this
    // call, as the switch reads what it gathered.
    const BackendChoice choice = ChooseDesktopBackend(probe, std::getenv("PURRL_DESKTOP_BACKEND"));
    if (!choice.line.empty()) purrl::log::Warn(choice.line);
    switch (choice.backend) {
        case DesktopBackend::X11:
            return MakeX11DesktopSurface(desktop, surface);
        case DesktopBackend::LayerKWin:
#ifdef PURRL_LAYER_SHELL
            // Filled only if PointerAnswers was asked for this pair and succeeded; without it
            // there is no desktop mode.
            if (probe.kwin)
                return std::make_unique<PairedSurface>(
                    desktop, std::move(probe.kwin),
                    wayland::MakeLayerDesktopSurface(desktop, surface));
#endif
            break;
        case DesktopBackend::Layer:
#ifdef PURRL_LAYER_SHELL
            // Not paired, so no pointer is set here and the desktop keeps the one it has.
            return wayland::MakeLayerDesktopSurface(desktop, surface);
#endif
            break;
        case DesktopBackend::GnomeShell:
            // The two arguments may be evaluated in either order, so neither call may count on the
            // other having run.
            return std::make_unique<PairedSurface>(
                desktop, gnome::MakeShellPointer(),
                gnome::MakeShellDesktopSurface(desktop, surface));
        case DesktopBackend::WindowOnly:
            // GNOME without its helper: no desktop mode until the person
            // turns the extension on (the Cat menu's dialog), which starts
            // the link; the window's cat uses the shell's pointer from then.
            if (probe.gnomeShell && !std::getenv("PURRL_DESKTOP_BACKEND"))
                return std::make_unique<PairedSurface>(
                    desktop, gnome::MakeShellPointer(),
                    gnome::MakeShellDesktopSurface(desktop, surface));
            break;
    }
    return std::make_unique<WindowOnlySurface>();
}

}  // namespace platform::window
