// Purrl!'s helper extension in GNOME Shell, as the program speaks to it on
// the session bus. On GNOME's Wayland session only the shell knows where
// the pointer is over other programs' windows and can put a picture below
// every window; the extension (res/gnome-shell/) offers both under a bus
// name of ours. This is the program's end: it finds the extension, checks
// the protocol's version and the pointer's first answer, keeps the last
// position the shell sent, and passes the cat's pictures on. It tells when
// the extension leaves the bus (disabled, the shell restarted), after which
// it stays gone: the cat goes back to its window.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QDBusServiceWatcher;

namespace platform::window::gnome {

// The extension's identity: its folder under gnome-shell/extensions and the
// name it owns on the bus.
inline constexpr char kExtensionUuid[] = "purrl@purrl.github.io";
inline constexpr char kBusName[] = "io.github.purrl.Purrl.Shell";
inline constexpr char kObjectPath[] = "/io/github/purrl/Purrl/Shell";
inline constexpr char kInterface[] = "io.github.purrl.Purrl.Shell1";
// The protocol this program speaks.
inline constexpr std::uint32_t kProtocolVersion = 1;
// The first position must come this soon after asking for the pointer.
inline constexpr int kHandshakeMs = 500;

// GNOME Shell runs this session (its name is on the session bus).
bool ShellOnBus(const QDBusConnection& bus);

class ShellExtension : public QObject {
    Q_OBJECT
public:
    explicit ShellExtension(QDBusConnection bus);
    ~ShellExtension() override;
    ShellExtension(const ShellExtension&) = delete;
    ShellExtension& operator=(const ShellExtension&) = delete;

    // Finds the extension and asks for the pointer: empty when its first
    // position came within the handshake's time, else why not (for the
    // terminal). Waits in a local event loop.
    std::string Start(int handshakeMs = kHandshakeMs);
    // Started, and the extension still on the bus.
    bool Present() const { return m_started && !m_gone; }
    // The last position the shell sent, in its logical stage coordinates.
    std::optional<QPoint> Pointer() const { return m_pointer; }
    // Each position that comes in.
    void SetMoveListener(std::function<void()> moved) { m_moved = std::move(moved); }
    // Once, when the extension leaves the bus or stops answering after it
    // was started.
    void SetGoneListener(std::function<void()> gone) { m_goneListener = std::move(gone); }

    // The cat's pictures. An image is sent once under an id and then shown
    // by it; nothing waits for an answer, a refusal counts as gone.
    void AddImage(std::uint32_t id, int width, int height, const QByteArray& argb32);
    void RemoveImage(std::uint32_t id);
    // At logical stage coordinates, `scale` logical pixels per image pixel.
    void ShowImage(std::uint32_t id, double x, double y, double scale);
    void HideImage();

private slots:
    void OnPointerMoved(int x, int y);

private:
    void Call(const char* method, const QList<QVariant>& args);
    void Gone();

    QDBusConnection m_bus;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    bool m_started = false;
    bool m_gone = false;
    std::optional<QPoint> m_pointer;
    std::function<void()> m_moved;
    std::function<void()> m_goneListener;
};

}  // namespace platform::window::gnome
