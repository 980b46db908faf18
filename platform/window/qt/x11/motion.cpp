#include "platform/window/qt/x11/motion.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include "platform/window/qt/x11/x11.h"

namespace platform::window::x11 {

struct PointerMotionWatch::Filter : QAbstractNativeEventFilter {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    uint8_t opcode = 0;
    bool listening = false;
    bool fromDevices = false;  // the last move heard was raw motion
    std::function<void()> moved;

    // Raw motion of the master pointers only: the toolkit's own selection on
    // the root window is for all devices, and a selection replaces the one
    // of the same device, so this one leaves the toolkit's alone.
    void Select(uint32_t mask) {
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } m{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
        xcb_input_xi_select_events(c, root, 1, &m.head);
        xcb_flush(c);
    }

    // Raw motion comes from the devices wherever the pointer is. A pointer
    // put somewhere by a program (a warp) makes no raw motion, only the
    // ordinary motion and crossing events of the windows it goes over:
    // those of this program's own windows are heard here too.
    enum class Heard { No, OwnWindow, Devices };
    Heard Moved(const xcb_generic_event_t* e) const {
        switch (e->response_type & 0x7f) {
            case XCB_MOTION_NOTIFY:
            case XCB_ENTER_NOTIFY:
            case XCB_LEAVE_NOTIFY:
                return Heard::OwnWindow;
            case XCB_GE_GENERIC: {
                const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
                if (ge->extension != opcode) return Heard::No;
                switch (ge->event_type) {
                    case XCB_INPUT_RAW_MOTION:
                        return Heard::Devices;
                    case XCB_INPUT_MOTION:
                    case XCB_INPUT_ENTER:
                    case XCB_INPUT_LEAVE:
                        return Heard::OwnWindow;
                    default:
                        return Heard::No;
                }
            }
            default:
                return Heard::No;
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const Heard heard = Moved(static_cast<const xcb_generic_event_t*>(message));
        if (heard == Heard::No) return false;
        if (listening) {
            listening = false;
            fromDevices = heard == Heard::Devices;
            Select(0);
            if (moved) moved();
        }
        return false;  // the toolkit may listen for these too
    }
};

std::unique_ptr<PointerMotionWatch> PointerMotionWatch::Make(std::function<void()> moved) {
    xcb_connection_t* c = Connection();
    if (!c) return nullptr;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!ext || !ext->present) return nullptr;
    auto filter = std::make_unique<Filter>();
    filter->c = c;
    filter->root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    filter->opcode = ext->major_opcode;
    filter->moved = std::move(moved);
    qGuiApp->installNativeEventFilter(filter.get());
    return std::unique_ptr<PointerMotionWatch>(new PointerMotionWatch(std::move(filter)));
}

PointerMotionWatch::PointerMotionWatch(std::unique_ptr<Filter> filter)
    : m_filter(std::move(filter)) {}

PointerMotionWatch::~PointerMotionWatch() {
    if (qGuiApp) qGuiApp->removeNativeEventFilter(m_filter.get());
    if (m_filter->listening) m_filter->Select(0);
}

void PointerMotionWatch::Listen() {
    if (m_filter->listening) return;
    m_filter->listening = true;
    m_filter->Select(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION);
}

bool PointerMotionWatch::Listening() const {
    return m_filter->listening;
}

bool PointerMotionWatch::HeardFromDevices() const {
    return !m_filter->listening && m_filter->fromDevices;
}

}  // namespace platform::window::x11
