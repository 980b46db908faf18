// Presenting the cat window's pixels straight to its X window, on the
// toolkit's own connection. The toolkit's backing store shares its image with
// the X server and, before the next paint over a rectangle it has just shown,
// waits a whole round trip for the server to have read it; a PutImage of the
// few damaged rectangles waits for nothing and copies no pixels into the
// toolkit's image on the way. For this folder's sources only.
#pragma once

#include <QRect>
#include <QWindow>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::window::x11 {

class ImagePresenter {
public:
    // A presenter for one X window, or nothing when the platform is not xcb
    // or the window's visual does not take 0x00RRGGBB pixels as they are
    // (a 24- or 32-bit true-colour visual with 32 bits a pixel).
    static std::unique_ptr<ImagePresenter> ForWindow(WId window);
    ~ImagePresenter();
    ImagePresenter(const ImagePresenter&) = delete;
    ImagePresenter& operator=(const ImagePresenter&) = delete;

    WId Window() const { return m_window; }
    // Sends the rectangle `r` of a 0x00RRGGBB image (`stride` pixels a row,
    // `pixels` at its top-left corner) to the same place in the window; the
    // caller clips `r` to the image. Nothing is waited for.
    void Put(const std::uint32_t* pixels, std::ptrdiff_t stride, const QRect& r);
    // Hands what was put to the X server.
    void Flush();

private:
    ImagePresenter() = default;

    WId m_window = 0;
    std::uint32_t m_gc = 0;
    std::uint8_t m_depth = 24;
    std::uint32_t m_alpha = 0;   // or'ed into every pixel: opaque on a 32-bit visual
    std::size_t m_maxBytes = 0;  // image bytes that fit in one request
    std::vector<std::uint32_t> m_rows;
};

// The X server reports no pointer motion over `window` to the toolkit and
// passes none on to its parent: nothing in the window follows the pointer,
// and a motion event costs a wake-up and the toolkit's whole input path
// (125 of them a second while the pointer moves). Presses, releases,
// crossings and the cursor stay as they are.
void IgnorePointerMotion(WId window);

}  // namespace platform::window::x11
