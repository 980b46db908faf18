// The choice of desktop surface and pointer from what a session offers: the
// Wayland globals, the names on the session bus and the pointer's answer.
#include "platform/window/desktop_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::window::BackendChoice;
using platform::window::ChooseDesktopBackend;
using platform::window::DesktopBackend;
using platform::window::SessionCheck;

namespace {

// A scripted session: a test sets what the session offers, hands it to ChooseDesktopBackend, then
// checks the choice or the order of the questions. Untouched, it is a Wayland session whose
// surface and pointer would answer, but with no globals and no bus names, so a test fills in only
// what its case needs.
struct Session : platform::window::SessionProbe {
    bool wayland = true;
    std::vector<std::string> globals;  // the compositor's registry
    bool configured = true;            // a test surface's configure came in time
    std::vector<std::string> bus;
    bool answers = true;  // the pointer's handshake came in time
    // The questions in the order they came, each noted before its answer is worked out, so a probe
    // that fails is listed too.
    std::vector<std::string> asked;

    // Leaves no entry in asked, which is why the list can be empty after a choice for an X11
    // session.
    bool WaylandSession() override { return wayland; }
    SessionCheck LayerShell() override {
        asked.push_back("layer");
        // The missing global is reported ahead of the missing configure, so a session without the
        // layer shell gives "not offered" whatever configured says. The reason text returned here
        // turns up in brackets in the expected lines below.
        if (std::find(globals.begin(), globals.end(), "zwlr_layer_shell_v1") == globals.end())
            return {false, "zwlr_layer_shell_v1 not offered"};
        if (!configured) return {false, "a test surface got no configure within 1 s"};
        return {true, {}};
    }
    // Whole names only, compared exactly; the name is part of the entry, so a test can tell a
    // question about KWin from one about GNOME Shell.
    bool OnBus(const std::string& name) override {
        asked.push_back("bus " + name);
        return std::find(bus.begin(), bus.end(), name) != bus.end();
    }
    // One flag answers for either pair; the pair only shapes the entry, for example "pointer
    // gnome" for DesktopBackend::GnomeShell.
    SessionCheck PointerAnswers(DesktopBackend pair) override {
        asked.push_back(std::string("pointer ") + platform::window::BackendKey(pair));
        if (!answers) return {false, "no position within 0.5 s"};
        return {true, {}};
    }
};

// Of the names in these lists the session above looks for zwlr_layer_shell_v1 alone. KWin and sway
// therefore pass the layer shell check alike, and what separates them in the cases is whether
// org.kde.KWin is on the bus.
const std::vector<std::string> kKWin = {"wl_compositor", "wl_shm", "zwlr_layer_shell_v1",
                                        "org_kde_kwin_fake_input"};
const std::vector<std::string> kSway = {"wl_compositor", "wl_shm", "zwlr_layer_shell_v1",
                                        "zwlr_virtual_pointer_manager_v1"};
// Without zwlr_layer_shell_v1 the layer shell check fails here, as it does for the GNOME list.
const std::vector<std::string> kWeston = {"wl_compositor", "wl_shm", "weston_desktop_shell"};
// Mutter offers no layer shell: GNOME's pair is its Shell extension.
const std::vector<std::string> kGnome = {"wl_compositor", "wl_shm", "gtk_shell1"};

}  // namespace

// Runs the chooser over a table of sessions and overrides and compares both the backend and the
// exact wording of its line. The wording matters because it tells the user which part is missing,
// so a changed message in the chooser needs the same change here.
TEST(DesktopBackend, FromTheSessionsGlobalsAndBusNames) {
    // The rows are filled by position, so a field added or moved here shifts the values of every
    // row.
    struct Case {
        const char* name;
        bool wayland;
        std::vector<std::string> globals;
        bool configured;
        std::vector<std::string> bus;
        bool answers;
        // The text of PURRL_DESKTOP_BACKEND, or null when it is not set. An empty text gives the
        // same result as null, with no note about the override in the line; the last row holds
        // that.
        const char* forced;
        DesktopBackend want;
        const char* line;  // the whole line, or "" for none
    };
    // An override limits the choice but does not make a missing part appear. "kwin" on sway still
    // ends as WindowOnly, since org.kde.KWin is not on the bus, and in an X11 session it does not
    // fall back to X11. "layer" needs the layer shell but no pointer source, so it succeeds on
    // sway and fails on Weston. A word that is not known, "X11" in capitals included, leaves the
    // automatic choice in place and is named in the line.
    const std::vector<Case> cases = {
        {"X11 session", false, {}, true, {"org.kde.KWin"}, true, nullptr, DesktopBackend::X11, ""},
        {"KWin",
         true,
         kKWin,
         true,
         {"org.kde.KWin"},
         true,
         nullptr,
         DesktopBackend::LayerKWin,
         "desktop mode on Wayland: the layer shell's surface, the pointer from KWin's script"},
        {"KWin whose script never answers",
         true,
         kKWin,
         true,
         {"org.kde.KWin"},
         false,
         nullptr,
         DesktopBackend::WindowOnly,
         "desktop mode is off in this Wayland session, the cat stays in its window: no pointer "
         "from KWin's script (no position within 0.5 s)"},
        {"sway",
         true,
         kSway,
         true,
         {"org.freedesktop.DBus"},
         true,
         nullptr,
         DesktopBackend::WindowOnly,
         "desktop mode is off in this Wayland session, the cat stays in its window: no pointer "
         "outside the window (org.kde.KWin is not on the session bus)"},
        {"Weston",
         true,
         kWeston,
         true,
         {},
         true,
         nullptr,
         DesktopBackend::WindowOnly,
         "desktop mode is off in this Wayland session, the cat stays in its window: no layer "
         "shell (zwlr_layer_shell_v1 not offered)"},
        {"a layer shell that never configures",
         true,
         kKWin,
         false,
         {"org.kde.KWin"},
         true,
         nullptr,
         DesktopBackend::WindowOnly,
         "desktop mode is off in this Wayland session, the cat stays in its window: no layer "
         "shell (a test surface got no configure within 1 s)"},
        {"forced off",
         true,
         kKWin,
         true,
         {"org.kde.KWin"},
         true,
         "window",
         DesktopBackend::WindowOnly,
         "desktop mode is off (PURRL_DESKTOP_BACKEND=window)"},
        {"forced X11 in a Wayland session",
         true,
         kKWin,
         true,
         {"org.kde.KWin"},
         true,
         "x11",
         DesktopBackend::X11,
         "desktop mode on X11 (PURRL_DESKTOP_BACKEND=x11)"},
        {"forced KWin",
         true,
         kKWin,
         true,
         {"org.kde.KWin"},
         true,
         "kwin",
         DesktopBackend::LayerKWin,
         "desktop mode on Wayland: the layer shell's surface, the pointer from KWin's script "
         "(PURRL_DESKTOP_BACKEND=kwin)"},
        {"forced KWin where there is none",
         true,
         kSway,
         true,
         {},
         true,
         "kwin",
         DesktopBackend::WindowOnly,
         "desktop mode is off in this Wayland session, the cat stays in its window: no pointer "
         "outside the window (org.kde.KWin is not on the session bus) "
         "(PURRL_DESKTOP_BACKEND=kwin)"},
        {"forced KWin in an X11 session",
         false,
         {},
         true,
         {"org.kde.KWin"},
         true,
         "kwin",
         DesktopBackend::WindowOnly,
         "desktop mode is off: PURRL_DESKTOP_BACKEND=kwin needs a Wayland session (kwin)"},
        {"the layer surface alone",
         true,
         kSway,
         true,
         {},
         true,
         "layer",
         DesktopBackend::Layer,
         "desktop mode on the layer shell's surface with the X pointer "
         "(PURRL_DESKTOP_BACKEND=layer)"},
        {"the layer surface alone where there is none",
         true,
         kWeston,
         true,
         {},
         true,
         "layer",
         DesktopBackend::WindowOnly,
         "desktop mode is off: no layer shell (zwlr_layer_shell_v1 not offered) "
         "(PURRL_DESKTOP_BACKEND=layer)"},
        {"a misspelt override",
         true,
         kKWin,
         true,
         {"org.kde.KWin"},
         true,
         "kwn",
         DesktopBackend::LayerKWin,
         "desktop mode on Wayland: the layer shell's surface, the pointer from KWin's script "
         "(PURRL_DESKTOP_BACKEND=kwn is none of x11, kwin, gnome, window, layer: ignored)"},
        {"a misspelt override in an X11 session",
         false,
         {},
         true,
         {},
         true,
         "X11",
         DesktopBackend::X11,
         "desktop mode on X11 (PURRL_DESKTOP_BACKEND=X11 is none of x11, kwin, gnome, window, "
         "layer: ignored)"},
        {"GNOME Shell with the extension",
         true,
         kGnome,
         true,
         {"org.gnome.Shell"},
         true,
         nullptr,
         DesktopBackend::GnomeShell,
         "desktop mode on Wayland: GNOME Shell's desktop, the pointer from Purrl!'s GNOME Shell "
         "extension"},
        // Never the X11 surface on GNOME: without its extension the cat
        // stays in its window, and the line names only GNOME's missing part.
        {"GNOME Shell without the extension",
         true,
         kGnome,
         true,
         {"org.gnome.Shell"},
         false,
         nullptr,
         DesktopBackend::WindowOnly,
         "desktop mode is off in this Wayland session, the cat stays in its window: no pointer "
         "from Purrl!'s GNOME Shell extension (no position within 0.5 s)"},
        {"forced GNOME where there is none",
         true,
         kSway,
         true,
         {},
         true,
         "gnome",
         DesktopBackend::WindowOnly,
         "desktop mode is off in this Wayland session, the cat stays in its window: no pointer "
         "outside the window (org.gnome.Shell is not on the session bus) "
         "(PURRL_DESKTOP_BACKEND=gnome)"},
        {"an empty override",
         true,
         kSway,
         true,
         {},
         true,
         "",
         DesktopBackend::WindowOnly,
         "desktop mode is off in this Wayland session, the cat stays in its window: no pointer "
         "outside the window (org.kde.KWin is not on the session bus)"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, as the expectations below are shared by all
        // rows.
        SCOPED_TRACE(c.name);
        // A new session for each row, so nothing set or noted for one row reaches the next.
        Session s;
        s.wayland = c.wayland;
        s.globals = c.globals;
        s.configured = c.configured;
        s.bus = c.bus;
        s.answers = c.answers;
        const BackendChoice got = ChooseDesktopBackend(s, c.forced);
        // Expectations rather than assertions: a failing row still lets the remaining rows run.
        EXPECT_EQ(got.backend, c.want);
        EXPECT_EQ(got.line, c.line);
    }
}

// Starting a pointer source loads a script into the compositor: it is done
// only where everything else of its pair is there.
TEST(DesktopBackend, StartsAPointerSourceOnlyWhereItsSurfaceWorks) {
    // The layer shell works here, so KWin's name is looked up, then GNOME Shell's. Neither is on
    // the bus, and the list ends without a pointer entry.
    Session sway;
    sway.globals = kSway;
    ChooseDesktopBackend(sway, nullptr);
    EXPECT_EQ(sway.asked,
              (std::vector<std::string>{"layer", "bus org.kde.KWin", "bus org.gnome.Shell"}));

    // KWin's name is on the bus, yet it is not asked for: with no layer shell its pair cannot
    // work. GNOME's pair needs no layer shell, so its name is still looked up.
    Session weston;
    weston.globals = kWeston;
    weston.bus = {"org.kde.KWin"};
    ChooseDesktopBackend(weston, nullptr);
    EXPECT_EQ(weston.asked, (std::vector<std::string>{"layer", "bus org.gnome.Shell"}));

    // The failed layer shell rules out KWin without a bus question; GNOME Shell's name is found,
    // and only then is its pointer started.
    Session gnome;
    gnome.globals = kGnome;
    gnome.bus = {"org.gnome.Shell"};
    ChooseDesktopBackend(gnome, nullptr);
    EXPECT_EQ(gnome.asked,
              (std::vector<std::string>{"layer", "bus org.gnome.Shell", "pointer gnome"}));

    // The session type is settled first, before any question that would leave an entry.
    Session x11;
    x11.wayland = false;
    ChooseDesktopBackend(x11, nullptr);
    EXPECT_TRUE(x11.asked.empty()) << "an X11 session asks nothing";
}
