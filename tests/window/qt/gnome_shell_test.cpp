// The program's side of Purrl!'s GNOME Shell extension against an extension
// of the test's own: a private bus, and on a thread of its own an object
// that answers as the extension does (its version, the pointer's handshake
// and moves sent to the watcher alone, the pictures it is given).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/window/native.h"
#include "platform/window/qt/gnome/shell_desktop.h"
#include "platform/window/qt/gnome/shell_extension.h"
#include "platform/window/window.h"
#include "private_bus.h"

using namespace platform::window;
namespace gnome = platform::window::gnome;

namespace {

// Stands in for the extension. Calls arrive on the service's thread while the tests send moves and
// read the records from their own, so the records and the watcher are touched only under m_mutex.
class FakeExtension : public QDBusVirtualObject {
public:
    enum class Pointer { Answers, Silent };

    explicit FakeExtension(QDBusConnection bus) : m_bus(std::move(bus)) {}
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        // Held for the whole call. QMutex is not recursive, so a branch in here must use
        // SendLocked; calling Send would deadlock.
        QMutexLocker lock(&m_mutex);
        const QString member = m.member();
        calls.push_back(member.toStdString());
        if (member == QLatin1String("GetVersion")) {
            bus.send(m.createReply(QVariant::fromValue(version)));
        } else if (member == QLatin1String("WatchPointer")) {
            // On a received call, service() is the sender's unique bus name. Kept so that later
            // moves go to that one connection.
            watcher = m.service();
            bus.send(m.createReply());
            // The empty reply goes out first, then the position. With Silent the call itself still
            // succeeds and only the position is withheld, so the client runs into its time limit
            // and not into a call error.
            if (pointer == Pointer::Answers) SendLocked(at);
        } else if (member == QLatin1String("AddImage")) {
            // value(i) past the end gives an invalid QVariant, which converts to 0 or an empty
            // array, so a call with too few arguments is recorded with zeros and does not crash.
            const QList<QVariant> a = m.arguments();
            images.push_back({a.value(0).toUInt(), a.value(1).toInt(), a.value(2).toInt(),
                              a.value(3).toByteArray()});
            bus.send(m.createReply());
        } else if (member == QLatin1String("ShowImage")) {
            const QList<QVariant> a = m.arguments();
            shows.push_back({a.value(0).toUInt(), a.value(1).toDouble(), a.value(2).toDouble(),
                             a.value(3).toDouble()});
            bus.send(m.createReply());
        } else {
            // Calls with nothing to record beyond their name, such as UnwatchPointer and
            // HideImage, get an empty reply. The tests find them in the list of calls.
            bus.send(m.createReply());
        }
        // True tells QtDBus that the message was answered here; on false it would send an error
        // reply of its own.
        return true;
    }

    // For the test's thread: takes the lock that SendLocked expects to be held. Before the first
    // WatchPointer there is no watcher and nothing is sent.
    void Send(QPoint p) {
        QMutexLocker lock(&m_mutex);
        SendLocked(p);
    }
    // Returns a copy made under the lock, since the service's thread may append to the list while
    // the test looks at it. Images and Shows do the same.
    std::vector<std::string> Calls() {
        QMutexLocker lock(&m_mutex);
        return calls;
    }

    struct Image {
        uint id;
        int width, height;
        QByteArray pixels;
    };
    struct Show {
        uint id;
        double x, y, scale;
    };
    std::vector<Image> Images() {
        QMutexLocker lock(&m_mutex);
        return images;
    }
    std::vector<Show> Shows() {
        QMutexLocker lock(&m_mutex);
        return shows;
    }

    // The handler reads version, pointer and at while it answers, so a test sets them after
    // StartExtension and before the client's first call. The default version is the program's own,
    // so the version check passes.
    uint version = gnome::kProtocolVersion;
    Pointer pointer = Pointer::Answers;
    QPoint at{120, 80};

private:
    // To the watcher alone, as the extension does.
    void SendLocked(QPoint p) {
        if (watcher.isEmpty()) return;
        QDBusMessage s = QDBusMessage::createTargetedSignal(
            watcher, QString::fromLatin1(gnome::kObjectPath),
            QString::fromLatin1(gnome::kInterface), QStringLiteral("PointerMoved"));
        // Two 32-bit integers, x then y, and not one point structure: the receiver has to expect
        // that signature.
        s << p.x() << p.y();
        m_bus.send(s);
    }

    QMutex m_mutex;
    // Used for the moves, which can be sent outside any call; replies go through the connection
    // handed to handleMessage.
    QDBusConnection m_bus;
    QString watcher;
    std::vector<std::string> calls;
    std::vector<Image> images;
    std::vector<Show> shows;
};

// The log lines of the running test. The sink's lambda captures nothing, so the list lives outside
// the fixture, and SetUp empties it for each test.
std::vector<std::string> g_lines;

class GnomeShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_bus.Address().isEmpty()) << "no dbus-daemon";
        // QtDBus keeps connections by name, and connectToBus returns an existing one of the same
        // name whatever the address. TearDown has to give up "ours", or the next test would get
        // the connection to this test's bus.
        m_ours = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_bus.Address(), QStringLiteral("ours")));
        ASSERT_TRUE(m_ours->isConnected());
        g_lines.clear();
        purrl::log::ResetForTesting();
        purrl::log::SetSink([](std::string_view line) { g_lines.emplace_back(line); });
    }
    void TearDown() override {
        StopExtension();
        // Our handle goes before disconnectFromBus: the connection closes only once the last
        // QDBusConnection that refers to it is gone.
        m_ours.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("ours"));
        purrl::log::SetSink(nullptr);
    }

    FakeExtension& StartExtension() {
        return m_service.Start(m_bus.Address(), QString::fromLatin1(gnome::kBusName),
                               {QString::fromLatin1(gnome::kObjectPath)});
    }
    // Also called with nothing started: by TearDown after each test, and in the "not on the bus"
    // case below.
    void StopExtension() { m_service.Stop(); }
    // Signals for objects on this thread are delivered through its event loop, so the tests pump
    // events here where a plain sleep would let nothing arrive.
    static void Wait(int ms) { PumpEvents(ms); }

    // Members are destroyed in reverse order, so the service and our connection go before the bus
    // they are on.
    PrivateBus m_bus;
    std::unique_ptr<QDBusConnection> m_ours;
    ServiceOnThread<FakeExtension> m_service;
};

}  // namespace

TEST_F(GnomeShellTest, TheHandshakeThenEveryMoveAndTheWatchEndsWithTheLink) {
    FakeExtension& extension = StartExtension();
    {
        // The inner block ends the link before the calls are compared, because its destructor is
        // what sends UnwatchPointer.
        gnome::ShellExtension link(*m_ours);
        ASSERT_EQ(link.Start(), "");
        EXPECT_TRUE(link.Present());
        EXPECT_EQ(link.Pointer(), QPoint(120, 80)) << "the handshake's position";
        int heard = 0;
        // Set after Start, so the handshake's own position is not counted: two moves make exactly
        // two calls.
        link.SetMoveListener([&] { ++heard; });
        extension.Send({300, 200});
        extension.Send({310, 205});
        Wait(200);
        EXPECT_EQ(heard, 2);
        EXPECT_EQ(link.Pointer(), QPoint(310, 205));
    }
    // Gives the fake's thread time to receive the UnwatchPointer sent as the link went.
    Wait(200);
    EXPECT_EQ(extension.Calls(),
              (std::vector<std::string>{"GetVersion", "WatchPointer", "UnwatchPointer"}));
}

TEST_F(GnomeShellTest, NotStartedAndWhy) {
    struct Case {
        const char* name;
        bool running;
        uint version;
        FakeExtension::Pointer pointer;
        const char* why;
    };
    // Each case fails one step later than the one before: no service, then a version that differs,
    // then a matching version and an answered watch but no position. In the first case version and
    // pointer go unused, as nothing is started.
    const std::vector<Case> cases = {
        {"not on the bus", false, 1, FakeExtension::Pointer::Answers,
         "the extension purrl@purrl.github.io is not running"},
        {"another protocol", true, 2, FakeExtension::Pointer::Answers,
         "the extension purrl@purrl.github.io speaks version 2, this program 1"},
        {"no handshake", true, 1, FakeExtension::Pointer::Silent,
         "the extension purrl@purrl.github.io sent no position within 500 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.running) {
            FakeExtension& extension = StartExtension();
            extension.version = c.version;
            extension.pointer = c.pointer;
        }
        gnome::ShellExtension link(*m_ours);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(link.Start(), c.why);
        // The 300 ms on top of the handshake's limit leave room for the bus and the threads. The
        // first two cases fail without needing the wait for a position.
        EXPECT_LT(t.elapsed(), gnome::kHandshakeMs + 300) << "the start waits no longer";
        EXPECT_FALSE(link.Present());
        // Only the silent case is both running and at version 1. The link is still alive here, so
        // the UnwatchPointer found last was sent by the failed Start and not by the destructor.
        if (c.running && c.version == 1) {
            Wait(100);
            EXPECT_EQ(m_service.get()->Calls().back(), "UnwatchPointer")
                << "a watch that never answered is ended";
        }
        // Takes the name off the bus before the next case, which starts an extension of its own
        // with fresh settings.
        StopExtension();
    }
}

TEST_F(GnomeShellTest, TheExtensionGoingIsHeardOnce) {
    StartExtension();
    gnome::ShellExtension link(*m_ours);
    ASSERT_EQ(link.Start(), "");
    int gone = 0;
    link.SetGoneListener([&] { ++gone; });
    StopExtension();
    // Long enough for a second notice to show as well, so the count of 1 also proves that the loss
    // is not reported twice.
    Wait(300);
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(link.Present());
}

// The cat's pictures: each sent once, then only moved; hidden with the
// surface; the window called back when the extension goes.
TEST_F(GnomeShellTest, TheSurfaceSendsEachPictureOnceAndFollowsTheCat) {
    FakeExtension& extension = StartExtension();
    // The surface below is not handed the link as an argument, so the link has to be started
    // before the surface is made and asked whether it is available.
    ASSERT_EQ(gnome::StartShellLink(*m_ours), "");
    Desktop desktop;
    Window surface("", true);
    auto native = gnome::MakeShellDesktopSurface(desktop, surface);
    EXPECT_TRUE(native->Available());
    int lost = 0;
    native->SetLostListener([&] { ++lost; });
    native->Show();
    ASSERT_TRUE(native->IsShown());
    ASSERT_FALSE(surface.BackingStore().IsEmpty()) << "the store covers the screens";
    ASSERT_FALSE(desktop.GetMonitors().empty());

    const auto draw = [&](RECT r) {
        auto dc = surface.GetWindowDC();
        // Wipes the earlier rectangle first. Without this the second drawing would hold both, and
        // the picture would span them instead of being the same 4 by 2 pixels at another place.
        dc->ClearToTransparent(RECT{0, 0, 400, 400});
        dc->FillSolidRect(r, RGB(10, 20, 30));
    };
    draw(RECT{100, 60, 104, 62});
    // Lets the first picture reach the extension before the next drawing, so that each of the two
    // positions is seen as a ShowImage of its own.
    Wait(100);
    draw(RECT{200, 90, 204, 92});
    Wait(100);
    const std::vector<FakeExtension::Image> images = extension.Images();
    ASSERT_EQ(images.size(), 1u) << "the same pixels twice are one picture";
    EXPECT_EQ(images[0].width, 4);
    EXPECT_EQ(images[0].height, 2);
    // Width times height times four bytes a pixel, 32 in all: the rows are sent without padding.
    ASSERT_EQ(images[0].pixels.size(), 4 * 2 * 4);
    // Premultiplied ARGB32 in the machine's order: opaque, the colour as it is.
    std::uint32_t first = 0;
    std::memcpy(&first, images[0].pixels.constData(), 4);
    // RGB(10, 20, 30) is 0A, 14, 1E in hex. Alpha FF takes the top byte, then red, green and blue.
    EXPECT_EQ(first, 0xFF0A141Eu);
    const std::vector<FakeExtension::Show> shows = extension.Shows();
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0].id, images[0].id);
    EXPECT_EQ(shows[1].id, images[0].id);
    // The position is the top left corner of the drawn pixels, (100, 60) for the first rectangle:
    // the picture is cut down to what was drawn, not sent as the whole surface.
    EXPECT_EQ(QPointF(shows[0].x, shows[0].y), QPointF(100, 60));
    EXPECT_EQ(QPointF(shows[1].x, shows[1].y), QPointF(200, 90));
    EXPECT_EQ(shows[1].scale, 1.0);

    native->Hide();
    Wait(100);
    EXPECT_EQ(extension.Calls().back(), "HideImage");

    // Shown again, so that the extension goes away while the surface is in use.
    native->Show();
    StopExtension();
    Wait(300);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(native->Available()) << "a minimise then only minimises";
    // Compares the whole log: this one line, and nothing from the start, the drawing or the
    // hiding.
    EXPECT_EQ(g_lines, (std::vector<std::string>{
                           "the GNOME Shell extension went away: desktop mode is off, the cat is "
                           "back in its window"}));
}

namespace {

// GNOME Shell's Extensions interface, as far as the helper's dialog asks it.
class FakeShell : public QDBusVirtualObject {
public:
    explicit FakeShell(QDBusConnection) {}
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        QMutexLocker lock(&m_mutex);
        const QString member = m.member();
        calls.push_back(member.toStdString());
        if (member == QLatin1String("Get")) {
            // Properties.Get returns a variant, hence the QDBusVariant around the bool. The
            // property's name is not looked at.
            bus.send(m.createReply(QVariant::fromValue(QDBusVariant(userExtensions))));
        } else if (member == QLatin1String("GetExtensionInfo")) {
            QVariantMap info;
            // Sent as a double, so the helper has to read a number and not an integer type. With
            // state at -1 the reply is an empty map, not an error.
            if (state >= 0) info.insert(QStringLiteral("state"), double(state));
            bus.send(m.createReply(info));
        } else if (member == QLatin1String("EnableExtension")) {
            bus.send(m.createReply(enables));
        } else {
            // Unlike FakeExtension, a member not handled here gets QtDBus's error reply, though it
            // is already in the list of calls.
            return false;
        }
        return true;
    }
    std::vector<std::string> Calls() {
        QMutexLocker lock(&m_mutex);
        return calls;
    }

    bool userExtensions = true;
    int state = 2;  // GNOME Shell's ExtensionState; -1: unknown to it
    bool enables = false;

private:
    QMutex m_mutex;
    std::vector<std::string> calls;
};

}  // namespace

// What GNOME Shell reports becomes what the dialog says; nothing is turned
// on but by TurnOn, and the helper is there in a GNOME session only.
TEST_F(GnomeShellTest, TheHelpersStateAsGnomeShellReportsIt) {
    // A GNOME session under Wayland on the private bus, with data folders
    // of the test's own (the system's may hold a copy of the extension).
    const std::string data = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString() + "/data";
    std::filesystem::create_directories(data + "/system");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data));
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(data + "/system"));
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.Address().toUtf8());
    EXPECT_EQ(MakeNativeDesktopHelper(), nullptr) << "no GNOME Shell on the bus";
    ServiceOnThread<FakeShell> shell;
    FakeShell& fake = shell.Start(m_bus.Address(), QStringLiteral("org.gnome.Shell"),
                                  {QStringLiteral("/org/gnome/Shell")});
    // One helper serves all the cases below, so State has to ask GNOME Shell and look at the disk
    // anew on each call.
    std::unique_ptr<NativeDesktopHelper> helper = MakeNativeDesktopHelper();
    ASSERT_NE(helper, nullptr);

    const std::string folder = data + "/gnome-shell/extensions/" + gnome::kExtensionUuid;
    struct Case {
        const char* name;
        bool userExtensions;
        int state;
        bool onDisk;
        HelperState want;
    };
    // The state decides while GNOME Shell knows the extension: 1 is On, 2 and 6 are Off, 3 and 4
    // are Broken. At -1 the folder on disk decides between NextLogin and Missing. In the last case
    // the switch for all extensions wins over state 2, which alone would give Off.
    const std::vector<Case> cases = {
        {"disabled", true, 2, true, HelperState::Off},
        {"loaded, never enabled", true, 6, true, HelperState::Off},
        {"enabled", true, 1, true, HelperState::On},
        {"an error", true, 3, true, HelperState::Broken},
        {"out of date", true, 4, true, HelperState::Broken},
        {"copied in since the log-in", true, -1, true, HelperState::NextLogin},
        {"not installed", true, -1, false, HelperState::Missing},
        {"all extensions off", false, 2, true, HelperState::AllOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.userExtensions = c.userExtensions;
        fake.state = c.state;
        // Removes the copy left by the case before; otherwise "not installed" would find a folder
        // and give NextLogin.
        std::filesystem::remove_all(data + "/gnome-shell");
        if (c.onDisk) {
            std::filesystem::create_directories(folder);
            // The temporary stream closes at the end of this statement, so the file is written
            // before State looks for it.
            std::ofstream(folder + "/metadata.json") << "{}";
        }
        EXPECT_EQ(helper->State(), c.want);
    }
    const std::vector<std::string> asked = fake.Calls();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "EnableExtension"), 0)
        << "asking turns nothing on";
    fake.enables = false;
    EXPECT_FALSE(helper->TurnOn()) << "GNOME Shell refused";
    EXPECT_EQ(fake.Calls().back(), "EnableExtension");
    shell.Stop();
    // The helper outlives the shell. No reply at all is told apart from a reply that does not know
    // the extension.
    EXPECT_EQ(helper->State(), HelperState::NoAnswer);
    std::filesystem::remove_all(data);
}
