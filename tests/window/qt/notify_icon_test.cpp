// The notification icon: how host events become mouse messages, the
// interface the shell call goes through, and the Qt tray offscreen.
#include <gtest/gtest.h>

#include <QSystemTrayIcon>
#include <vector>

#include "platform/window/notify_icon.h"

using namespace platform::window;

TEST(NotifyIcon, HostEventsBecomeMouseMessages) {
    const struct {
        TrayEvent event;
        bool sni;
        UINT message;
    } cases[] = {
        {TrayEvent::Context, false, WM_RBUTTONUP},
        {TrayEvent::Context, true, WM_RBUTTONUP},
        {TrayEvent::DoubleClick, false, WM_LBUTTONDBLCLK},
        {TrayEvent::DoubleClick, true, WM_LBUTTONDBLCLK},
        // XEmbed: the single clicks of a double click do nothing of their own.
        {TrayEvent::Trigger, false, WM_LBUTTONUP},
        // StatusNotifierItem hosts never send a double click.
        {TrayEvent::Trigger, true, WM_LBUTTONDBLCLK},
        {TrayEvent::MiddleClick, false, 0},
        {TrayEvent::MiddleClick, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MouseMessageForTrayEvent(c.event, c.sni), c.message)
            << static_cast<int>(c.event) << " sni=" << c.sni;
}

namespace {

class FakeArea : public NotifyArea {
public:
    struct Call {
        DWORD message;
        UINT flags;
        HICON icon;
        std::string tip;
    };
    std::vector<Call> calls;
    BOOL result = TRUE;
    BOOL NotifyIcon(DWORD message, const NOTIFYICONDATA& d) override {
        calls.push_back({message, d.uFlags, d.hIcon, d.szTip});
        return result;
    }
};

}  // namespace

TEST(NotifyIcon, ShellCallGoesToTheInstalledArea) {
    FakeArea fake;
    NotifyArea* previous = SetNotifyArea(&fake);
    NOTIFYICONDATA d;
    d.uID = 246;
    d.uFlags = NIF_TIP;
    std::strcpy(d.szTip, "Purrl!");
    EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
    fake.result = FALSE;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &d));
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].tip, "Purrl!");
    // A record of the wrong size never reaches the tray.
    d.cbSize = 80;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &d));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, nullptr));
    EXPECT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(SetNotifyArea(previous), &fake);
}

TEST(NotifyIcon, WithoutATrayAddFailsAndNothingIsThere) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());  // offscreen
    NOTIFYICONDATA d;
    d.uID = 246;
    d.uFlags = NIF_ICON | NIF_TIP;
    EXPECT_FALSE(ToolkitNotifyArea().NotifyIcon(NIM_ADD, d));
    EXPECT_FALSE(ToolkitNotifyArea().NotifyIcon(NIM_MODIFY, d));
    EXPECT_FALSE(ToolkitNotifyArea().NotifyIcon(NIM_DELETE, d));
}
