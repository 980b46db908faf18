// The pointer on KDE Plasma's Wayland session, from a small script of ours
// that KWin runs: KWin knows where the pointer is over every window, and
// the script tells us over the session bus. It is loaded under a fixed name
// through KWin's scripting interface (org.kde.KWin /Scripting): a copy left
// by a client that crashed outlives it and keeps calling, so one of that
// name is unloaded first. The script sends the pointer's position once as
// it starts (the handshake), then at most once every 40 ms while the
// pointer moves, nothing while it rests, and always its last position. It
// is unloaded again when this object goes (also at a signal's exit, which
// runs the normal shutdown).
//
// Positions are KWin's logical coordinates, XWayland's screen pixels:
// mapped to art pixels as the X11 pointer's are.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <functional>
#include <memory>

#include "platform/window/window.h"

namespace platform::window::wayland {

class KWinPointer : public PointerSource {
public:
    // The fixed name the script is loaded under.
    static constexpr const char* kScriptName = "purrl-pointer";
    static constexpr int kHandshakeMs = 500;

    explicit KWinPointer(QDBusConnection bus = QDBusConnection::sessionBus());
    ~KWinPointer() override;
    KWinPointer(const KWinPointer&) = delete;
    KWinPointer& operator=(const KWinPointer&) = delete;

    // Loads and runs the script and waits for its first position (the event
    // loop runs meanwhile). False, with the reason, when the script could
    // not be loaded or did not answer within `handshakeMs`; then nothing of
    // ours stays in KWin.
    bool Start(int handshakeMs, QString* why);

    POINT GetCursorPos() const override;
    bool KnownStill() const override;
    void SetMotionListener(std::function<void()> moved) override;
    // Since the handshake, and while KWin is there.
    bool Live() const override;

    // The script as written for KWin, calling back `service` (tests).
    static QString ScriptText(const QString& service);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform::window::wayland
