// The desktop surface on the layer shell: per output one layer surface on
// the `bottom` layer over the whole output, taking no input, with a
// transparent 1 x 1 buffer stretched over it (viewporter) and each cat
// image in a subsurface of its own; without the viewporter an output-sized
// buffer, double-buffered, updated where the cat changed. For this folder's
// sources only.
#pragma once

#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/native.h"
#include "platform/window/qt/art/art_scale.h"
#include "platform/window/qt/wayland/wayland_display.h"

namespace platform::window::wayland {

class ShmBuffer;

class LayerDesktopSurface : public NativeDesktopSurface {
public:
    LayerDesktopSurface(Desktop& desktop, platform::window::Window& surface);
    ~LayerDesktopSurface() override;

    void Show() override;
    void Hide() override;
    bool IsShown() const override { return m_display != nullptr; }
    bool IsTranslucent() const override { return true; }
    // The subsurfaces' rectangles, in the surface's device pixels.
    std::vector<RECT> Shape() const override;
    std::vector<std::uint32_t> Picture(const RECT& device) const override;

    struct Screen;

private:
    void OutputChanged(Display::Output& o);
    void OutputGone(Display::Output& o);
    void Broken(const std::string& why);
    void Remap();
    void Damaged(const QRect& r);
    void Present();
    // `d`: the store's pixels to show anew on the output of monitor `m`,
    // whose store pixels are `artRect`.
    void PresentSprites(Screen& s, const art::MonitorScale& m, const QRect& artRect,
                        const QRegion& d);
    void PresentWhole(Screen& s, const art::MonitorScale& m, const QRect& artRect,
                      const QRegion& d);
    void Configured(Screen& s);
    void Drop(Screen& s);
    std::unique_ptr<ShmBuffer> NewBuffer(int width, int height);

    Desktop& m_desktop;
    platform::window::Window* m_surface;
    std::unique_ptr<Display> m_display;
    std::vector<std::unique_ptr<Screen>> m_screens;
    art::SurfaceMap m_map;
    QRegion m_dirty;  // store pixels changed since the last presentation
    QTimer m_presentTimer;
    std::shared_ptr<int> m_alive;
};

}  // namespace platform::window::wayland
