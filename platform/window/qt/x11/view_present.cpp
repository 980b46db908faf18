/*
 * Sends rectangles of 32-bit pixels to an X window as PutImage requests and takes pointer motion
 * out of the events selected on a window. ForWindow asks the server about the window and hands out
 * a presenter only if the pixels can go out unconverted. Put then packs rows into a buffer kept
 * between calls and passes them to xcb in as many requests as the size limit needs. Put does not
 * flush, so a batch of rectangles ends with Flush. The motion part needs no presenter: it edits
 * the core event mask and, through hand-packed requests, the XInput 2 masks.
 */
#include "platform/window/qt/x11/view_present.h"

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/window/qt/x11/x11.h"

namespace platform::window::x11 {

namespace {

// The visual with this id, if it is true colour with the 8-8-8 layout of
// 0x00RRGGBB; its depth through `depth`.
bool RgbVisual(const xcb_setup_t* setup, xcb_visualid_t id, uint8_t* depth) {
    // The setup data lists visuals under the depths of each screen, and a visual does not name its
    // own depth, so the depth comes from the list it was found in.
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != id) continue;
                *depth = d.data->depth;
                // The id has been found, so the search ends here with yes or no. `depth` is
                // written even when the answer is no.
                return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                       v.data->blue_mask == 0xff;
            }
    return false;
}

// Depth counts the bits that carry colour, not the storage: a server may keep depth 24 in 24 or in
// 32 bits a pixel. Only the second matches an array of 32-bit values. A depth without a listed
// format gives false.
bool ThirtyTwoBitsAPixel(const xcb_setup_t* setup, uint8_t depth) {
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) return f.data->bits_per_pixel == 32;
    return false;
}

}  // namespace

std::unique_ptr<ImagePresenter> ImagePresenter::ForWindow(WId window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return nullptr;
    const auto w = static_cast<xcb_window_t>(window);
    const xcb_setup_t* setup = xcb_get_setup(c);
    // The pixels go out as they lie in memory: the server must read them in
    // this machine's byte order.
    const bool littleEndian = [] {
        const uint16_t one = 1;
        uint8_t first;
        std::memcpy(&first, &one, 1);
        return first == 1;
    }();
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian) return nullptr;
    // The one wait for the server in the making of a presenter; no reply means that the window is
    // gone or the connection has failed.
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    if (!a) return nullptr;
    const xcb_visualid_t visual = a->visual;
    std::free(a);
    uint8_t depth = 0;
    if (!RgbVisual(setup, visual, &depth) || (depth != 24 && depth != 32) ||
        !ThirtyTwoBitsAPixel(setup, depth))
        return nullptr;

    std::unique_ptr<ImagePresenter> p(new ImagePresenter);
    p->m_window = window;
    p->m_depth = depth;
    p->m_alpha = depth == 32 ? 0xff000000u : 0;
    // Lengths are counted in 4-byte units; a PutImage header is 24 bytes.
    p->m_maxBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4 - 24;
    p->m_gc = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    // A graphics context works only with drawables of the root and depth it was made for, so it is
    // made on the window itself.
    xcb_create_gc(c, p->m_gc, w, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return p;
}

// Once the toolkit's connection can no longer be had there is nothing to free here: the server
// drops a client's resources when its connection closes.
ImagePresenter::~ImagePresenter() {
    if (xcb_connection_t* c = Connection()) {
        xcb_free_gc(c, m_gc);
        xcb_flush(c);
    }
}

void ImagePresenter::Put(const std::uint32_t* pixels, std::ptrdiff_t stride, const QRect& r) {
    xcb_connection_t* c = Connection();
    if (!c || r.isEmpty()) return;
    const auto width = static_cast<std::size_t>(r.width());
    // Whole rows only. With a limit of 262116 bytes and a width of 1000, a row is 4000 bytes and
    // 65 rows go into one request; a rectangle 100 rows high is sent as 65 and then 35. The lower
    // bound of 1 keeps the step of the loop from being zero.
    const int rowsPerPut = std::max<int>(1, static_cast<int>(m_maxBytes / (width * 4)));
    for (int y = 0; y < r.height(); y += rowsPerPut) {
        const int rows = std::min(rowsPerPut, r.height() - y);
        // The rectangle's rows packed one after the other, as PutImage
        // takes them.
        m_rows.resize(width * static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            const std::uint32_t* src = pixels + (y + i) * stride;
            std::uint32_t* dst = m_rows.data() + width * static_cast<std::size_t>(i);
            if (m_alpha)
                std::transform(src, src + width, dst,
                               [a = m_alpha](std::uint32_t p) { return p | a; });
            else
                std::memcpy(dst, src, width * 4);
        }
        // The byte count comes from m_rows, which is sized anew for the shorter last strip. xcb
        // has copied or written the data when this returns, so the next strip can reuse the
        // buffer.
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(m_window), m_gc,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(rows),
                      static_cast<int16_t>(r.left()), static_cast<int16_t>(r.top() + y), 0, m_depth,
                      static_cast<uint32_t>(m_rows.size() * 4),
                      reinterpret_cast<const uint8_t*>(m_rows.data()));
    }
}

void ImagePresenter::Flush() {
    if (xcb_connection_t* c = Connection()) xcb_flush(c);
}

namespace {

// XInput 2 has no header here: its two requests are written out by hand.
constexpr uint8_t kXIGetSelectedEvents = 60;
constexpr uint8_t kXISelectEvents = 46;
constexpr uint32_t kXIMotionBit = 1u << 6;

// One raw request (already in wire format); returns its sequence number.
unsigned SendRaw(xcb_connection_t* c, std::vector<uint8_t>& bytes, bool hasReply) {
    iovec parts[3];  // xcb uses the two slots before the data for itself
    parts[2].iov_base = bytes.data();
    parts[2].iov_len = bytes.size();
    // The raw flag makes xcb send the bytes as they are, without filling in opcode or length, so
    // the caller must have set both. The last field says whether the request is one without a
    // reply.
    xcb_protocol_request_t req{1, nullptr, 0, static_cast<uint8_t>(hasReply ? 0 : 1)};
    return xcb_send_request(c, XCB_REQUEST_RAW | (hasReply ? XCB_REQUEST_CHECKED : 0), &parts[2],
                            &req);
}

// Copies in the machine's own byte order, which is the one an X client announces for its
// connection. The vector must already reach past `at`.
void Put16(std::vector<uint8_t>& b, std::size_t at, uint16_t v) {
    std::memcpy(b.data() + at, &v, 2);
}
void Put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// The XInput 2 event masks the toolkit selected on `w`, without motion.
void DeselectXI2Motion(xcb_connection_t* c, xcb_window_t w) {
    xcb_query_extension_reply_t* ext =
        xcb_query_extension_reply(c, xcb_query_extension(c, 15, "XInputExtension"), nullptr);
    const bool present = ext && ext->present;
    const uint8_t major = ext ? ext->major_opcode : 0;
    std::free(ext);
    if (!present) return;

    // A request of 8 bytes: two opcodes, the length in 4-byte units (2) and the window.
    std::vector<uint8_t> get(8);
    get[0] = major;
    get[1] = kXIGetSelectedEvents;
    Put16(get, 2, 2);
    Put32(get, 4, w);
    xcb_generic_error_t* err = nullptr;
    // As a checked request, a failure lands in `err` instead of the toolkit's event queue; it is
    // freed unread and the missing reply ends the work.
    auto* reply = static_cast<uint8_t*>(xcb_wait_for_reply(c, SendRaw(c, get, true), &err));
    std::free(err);
    if (!reply) return;
    // The fixed part of a reply is 32 bytes; the masks follow it, and their size is given in
    // 4-byte units.
    uint32_t extraWords;
    uint16_t numMasks;
    std::memcpy(&extraWords, reply + 4, 4);
    std::memcpy(&numMasks, reply + 8, 2);
    const uint8_t* masks = reply + 32;
    const std::size_t masksBytes = static_cast<std::size_t>(extraWords) * 4;

    std::vector<uint8_t> set(12);
    set[0] = major;
    set[1] = kXISelectEvents;
    Put32(set, 4, w);
    Put16(set, 8, numMasks);
    bool changed = false;
    std::size_t at = 0;
    // An entry is a device id and a mask length of 2 bytes each, then the mask words: one word
    // makes 8 bytes. Both bounds checks keep the reads inside the reply.
    for (uint16_t i = 0; i < numMasks && at + 4 <= masksBytes; ++i) {
        uint16_t maskWords;
        std::memcpy(&maskWords, masks + at + 2, 2);
        const std::size_t len = 4 + static_cast<std::size_t>(maskWords) * 4;
        if (at + len > masksBytes) break;
        const std::size_t out = set.size();
        set.insert(set.end(), masks + at, masks + at + len);
        if (maskWords > 0) {
            uint32_t first;
            // Event number n is bit n of the mask, so motion sits in the first word. The other
            // bits and the device id go back as they came.
            std::memcpy(&first, set.data() + out + 4, 4);
            if (first & kXIMotionBit) changed = true;
            Put32(set, out + 4, first & ~kXIMotionBit);
        }
        at += len;
    }
    std::free(reply);
    // Nothing is sent when no device had motion selected.
    if (!changed) return;
    // The length is known only now: a 12-byte head and one 8-byte entry make 20 bytes, so 5 units.
    Put16(set, 2, static_cast<uint16_t>(set.size() / 4));
    SendRaw(c, set, false);
}

}  // namespace

void IgnorePointerMotion(WId window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    const auto w = static_cast<xcb_window_t>(window);
    constexpr uint32_t kMotion = XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_MOTION |
                                 XCB_EVENT_MASK_BUTTON_1_MOTION | XCB_EVENT_MASK_BUTTON_2_MOTION |
                                 XCB_EVENT_MASK_BUTTON_3_MOTION | XCB_EVENT_MASK_BUTTON_4_MOTION |
                                 XCB_EVENT_MASK_BUTTON_5_MOTION;
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    if (!a) return;
    // Without the core selection too, clearing the XInput 2 one would only
    // bring the core events back; the do-not-propagate mask keeps them from
    // the parent window (the frame, which selects them for its menu bar).
    const uint32_t values[] = {a->your_event_mask & ~kMotion, a->do_not_propagate_mask | kMotion};
    std::free(a);
    // The server takes the values in ascending order of their mask bits: the event mask first,
    // then the do-not-propagate mask.
    xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK | XCB_CW_DONT_PROPAGATE, values);
    DeselectXI2Motion(c, w);
    xcb_flush(c);
}

}  // namespace platform::window::x11
