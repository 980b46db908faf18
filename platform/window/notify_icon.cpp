// Shell_NotifyIconA and its kin over the tray in use: the toolkit's, or the
// one a test put in its place.
#include "platform/window/notify_icon.h"

#include "platform/window/message.h"

namespace platform::window {

namespace {

NotifyArea*& Current() {
    static NotifyArea* current = nullptr;
    return current;
}

NotifyArea& InUse() {
    return Current() ? *Current() : ToolkitNotifyArea();
}

}  // namespace

UINT MouseMessageForTrayEvent(TrayEvent event, bool sniHost) {
    switch (event) {
        case TrayEvent::Context:
            return WM_RBUTTONUP;
        case TrayEvent::DoubleClick:
            return WM_LBUTTONDBLCLK;
        case TrayEvent::Trigger:
            // On an XEmbed tray a double click comes as Trigger, Trigger,
            // DoubleClick: the single clicks mean nothing of their own.
            return sniHost ? WM_LBUTTONDBLCLK : WM_LBUTTONUP;
        case TrayEvent::MiddleClick:
            return 0;
    }
    return 0;
}

NotifyArea* SetNotifyArea(NotifyArea* area) {
    NotifyArea* previous = &InUse();
    Current() = area;
    return previous;
}

BOOL Shell_NotifyIconA(DWORD dwMessage, NOTIFYICONDATA* lpData) {
    if (!lpData || lpData->cbSize != 88) return FALSE;
    return InUse().NotifyIcon(dwMessage, *lpData);
}

BOOL Shell_NotifyIconMenu(const NOTIFYICONDATA* lpData, const Menu* popup, FrameWnd* owner) {
    if (!lpData || lpData->cbSize != 88) return FALSE;
    return InUse().SetIconMenu(*lpData, popup, owner);
}

void WatchNotifyArea(MessageSink* sink, UINT message) {
    InUse().WatchTray(sink, message);
}

}  // namespace platform::window
