// The session's answers, in the order they are cheap: the session's type,
// the layer shell, the bus names, and last a pointer source started.
#include "platform/window/desktop_backend.h"

#include <string_view>

namespace platform::window {

namespace {

// A Wayland compositor's way to the desktop: its surface and the source of
// its pointer, found by its name on the session bus.
struct WaylandPair {
    DesktopBackend backend;
    const char* key;
    bool layerSurface;        // the surface is the layer shell's
    const char* surfaceName;  // for the line
    const char* busName;
    const char* pointerName;  // for the line
};

constexpr WaylandPair kPairs[] = {
    {DesktopBackend::LayerKWin, "kwin", true, "the layer shell's surface", "org.kde.KWin",
     "KWin's script"},
    // GNOME Shell offers neither: its extension of ours does both.
    {DesktopBackend::GnomeShell, "gnome", false, "GNOME Shell's desktop", "org.gnome.Shell",
     "Purrl!'s GNOME Shell extension"},
};

constexpr std::string_view kWindowKey = "window";
constexpr std::string_view kX11Key = "x11";
constexpr std::string_view kLayerKey = "layer";

const WaylandPair* PairOf(std::string_view key) {
    for (const WaylandPair& pair : kPairs)
        if (key == pair.key) return &pair;
    return nullptr;
}

std::string Keys() {
    std::string keys{kX11Key};
    for (const WaylandPair& pair : kPairs) keys += std::string(", ") + pair.key;
    return keys + ", " + std::string(kWindowKey) + ", " + std::string(kLayerKey);
}

// Why `pair` cannot be used, or empty when it can (its pointer then runs).
// `here`: the pair's compositor is on the bus (for a pair with a surface of
// its compositor's own, its only sign of being this desktop).
std::string WhyNot(SessionProbe& probe, const WaylandPair& pair, const SessionCheck& layer,
                   bool& here) {
    here = false;
    if (pair.layerSurface && !layer.ok) return "no layer shell (" + layer.why + ")";
    if (!probe.OnBus(pair.busName))
        return std::string("no pointer outside the window (") + pair.busName +
               " is not on the session bus)";
    here = true;
    const SessionCheck pointer = probe.PointerAnswers(pair.backend);
    if (!pointer.ok)
        return std::string("no pointer from ") + pair.pointerName + " (" + pointer.why + ")";
    return {};
}

std::string InWindow(const std::string& why) {
    return "desktop mode is off in this Wayland session, the cat stays in its window: " + why;
}

std::string OnLayer(const WaylandPair& pair) {
    return std::string("desktop mode on Wayland: ") + pair.surfaceName + ", the pointer from " +
           pair.pointerName;
}

}  // namespace

const char* BackendKey(DesktopBackend backend) {
    for (const WaylandPair& pair : kPairs)
        if (pair.backend == backend) return pair.key;
    if (backend == DesktopBackend::Layer) return kLayerKey.data();
    return backend == DesktopBackend::X11 ? kX11Key.data() : kWindowKey.data();
}

BackendChoice ChooseDesktopBackend(SessionProbe& probe, const char* forced) {
    const std::string_view key = forced ? forced : "";
    const std::string by = "PURRL_DESKTOP_BACKEND=" + std::string(key);
    if (key == kWindowKey) return {DesktopBackend::WindowOnly, "desktop mode is off (" + by + ")"};
    if (key == kX11Key) return {DesktopBackend::X11, "desktop mode on X11 (" + by + ")"};
    if (key == kLayerKey) {
        const SessionCheck layer = probe.LayerShell();
        if (!layer.ok)
            return {DesktopBackend::WindowOnly,
                    "desktop mode is off: no layer shell (" + layer.why + ") (" + by + ")"};
        return {DesktopBackend::Layer,
                "desktop mode on the layer shell's surface with the X pointer (" + by + ")"};
    }
    std::string unknown;
    if (!key.empty() && !PairOf(key)) unknown = " (" + by + " is none of " + Keys() + ": ignored)";

    if (!probe.WaylandSession()) {
        if (const WaylandPair* pair = PairOf(key))
            return {DesktopBackend::WindowOnly,
                    "desktop mode is off: " + by + " needs a Wayland session (" + pair->key + ")"};
        return {DesktopBackend::X11,
                unknown.empty() ? std::string() : "desktop mode on X11" + unknown};
    }
    const SessionCheck layer = probe.LayerShell();
    std::string why;
    for (const WaylandPair& pair : kPairs) {
        if (!key.empty() && PairOf(key) && PairOf(key) != &pair) continue;
        bool here = false;
        const std::string not_ = WhyNot(probe, pair, layer, here);
        if (not_.empty()) {
            const std::string forcedNote = PairOf(key) ? " (" + by + ")" : unknown;
            return {pair.backend, OnLayer(pair) + forcedNote};
        }
        if (!pair.layerSurface) {
            // A desktop that brings its own surface is this session or
            // none of it: only its own missing part is worth the line.
            if (here) {
                why = not_;
                break;
            }
            if (!PairOf(key)) continue;
        }
        // The first pair's layer shell and every pair's own part, once each.
        if (why.find(not_) == std::string::npos) why += (why.empty() ? "" : "; ") + not_;
    }
    return {DesktopBackend::WindowOnly, InWindow(why) + (PairOf(key) ? " (" + by + ")" : unknown)};
}

}  // namespace platform::window
