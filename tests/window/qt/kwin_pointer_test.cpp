// KWin's pointer against a KWin of the test's own: a private bus (a
// dbus-daemon started here, ended by its pid) and, on a thread of its own,
// an object that answers as KWin's scripting interface does and "runs" the
// script by calling the service, path and interface written in it.
#include "platform/window/qt/wayland/kwin_pointer.h"

#include "private_bus.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using platform::window::wayland::KWinPointer;

namespace {

// What KWin's scripting does, as far as our pointer uses it.
class FakeKWin : public QDBusVirtualObject {
public:
    enum class Script { Answers, Silent };

    explicit FakeKWin(QDBusConnection bus) : m_bus(std::move(bus)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        QMutexLocker lock(&m_mutex);
        const QString member = m.member();
        const QList<QVariant> a = m.arguments();
        // The path is recorded too, since run is called on the object of one script: "/0 run"
        // shows that the client used the id it was given.
        calls.push_back(m.path().toStdString() + " " + member.toStdString());
        if (member == QLatin1String("unloadScript")) {
            // erase returns how many entries it removed, so the reply is true only if a script of
            // that name was loaded.
            const bool was = loaded.erase(a.value(0).toString().toStdString()) > 0;
            bus.send(m.createReply(was));
        } else if (member == QLatin1String("loadScript")) {
            const std::string name = a.value(1).toString().toStdString();
            // Stays -1 when the name is taken, and then neither the file nor the stored text is
            // touched. A new name gets the next id, counted from 0 and not reused after an unload.
            int id = -1;
            if (!loaded.count(name)) {
                id = m_nextId++;
                loaded[name] = id;
                QFile file(a.value(0).toString());
                scriptPath = file.fileName();
                struct stat st {};
                // Taken while the script is being loaded, because the client removes its file
                // later. Only the permission bits are kept; -1 means that stat failed, which can
                // never equal 0600.
                scriptMode = stat(QFile::encodeName(scriptPath).constData(), &st) == 0
                                 ? static_cast<int>(st.st_mode & 0777)
                                 : -1;
                if (file.open(QIODevice::ReadOnly)) scriptText = QString::fromUtf8(file.readAll());
            }
            bus.send(m.createReply(id));
        } else if (member == QLatin1String("run")) {
            bus.send(m.createReply());
            // SendLocked reads the text stored by loadScript, so the position goes out only after
            // a load. Silent answers the run call but sends no position, which leaves the client
            // waiting.
            if (script == Script::Answers) SendLocked(startAt);
        } else {
            return false;
        }
        return true;
    }

    // A move of the pointer, sent as the script sends it.
    void Send(QPoint p) {
        QMutexLocker lock(&m_mutex);
        SendLocked(p);
    }

    std::vector<std::string> Calls() {
        QMutexLocker lock(&m_mutex);
        return calls;
    }
    bool Loaded(const std::string& name) {
        QMutexLocker lock(&m_mutex);
        return loaded.count(name) > 0;
    }

    // The tests set script, startAt and loaded before the client starts, and read scriptPath,
    // scriptText and scriptMode once Start has returned.
    Script script = Script::Answers;
    QPoint startAt{120, 80};
    std::map<std::string, int> loaded;
    std::vector<std::string> calls;
    QString scriptPath, scriptText;
    int scriptMode = -1;

private:
    void SendLocked(QPoint p) {
        // Where the script sends to, read from the script itself.
        const QRegularExpressionMatch service =
            QRegularExpression(QStringLiteral("const service = \"([^\"]+)\"")).match(scriptText);
        // The three captures are the path, the interface and the method, in the order of
        // callDBus's arguments after the service. A script written in another form would not
        // match, and no position would be sent.
        const QRegularExpressionMatch call =
            QRegularExpression(QStringLiteral("callDBus\\(service, \"([^\"]+)\", \"([^\"]+)\", "
                                              "\"([^\"]+)\""))
                .match(scriptText);
        if (!service.hasMatch() || !call.hasMatch()) return;
        // A method call to the client, not a signal: the client has to offer this object on its
        // own connection. send does not wait for the reply, so m_mutex is not held while the
        // client handles the call.
        QDBusMessage m = QDBusMessage::createMethodCall(service.captured(1), call.captured(1),
                                                        call.captured(2), call.captured(3));
        m << p.x() << p.y();
        m_bus.send(m);
    }

    QMutex m_mutex;
    QDBusConnection m_bus;
    int m_nextId = 0;
};

class KWinPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_bus.Address().isEmpty()) << "no dbus-daemon";
        // The name has to be free again for the next test, or connectToBus would hand back this
        // connection, so TearDown drops the handle and then disconnects.
        m_ours = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_bus.Address(), QStringLiteral("ours")));
        ASSERT_TRUE(m_ours->isConnected());
    }
    void TearDown() override {
        StopKWin();
        m_ours.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("ours"));
    }

    // KWin on the bus, answering from its own thread.
    FakeKWin& StartKWin() {
        // The script objects are registered in advance, for ids 0 to 2. A fourth load from one
        // fake would get id 3, for which there is no path here.
        return m_kwin.Start(m_bus.Address(), QStringLiteral("org.kde.KWin"),
                            {QStringLiteral("/Scripting"), QStringLiteral("/0"),
                             QStringLiteral("/1"), QStringLiteral("/2")});
    }
    void StopKWin() { m_kwin.Stop(); }
    static void Wait(int ms) { PumpEvents(ms); }

    PrivateBus m_bus;
    std::unique_ptr<QDBusConnection> m_ours;
    ServiceOnThread<FakeKWin> m_kwin;
};

const std::string kName = KWinPointer::kScriptName;

}  // namespace

TEST_F(KWinPointerTest, LoadsRunsHearsTheMovesAndUnloadsAtTheEnd) {
    FakeKWin& kwin = StartKWin();
    // Declared outside the block, so that the file can still be looked for after the pointer that
    // wrote it is gone.
    QString scriptPath;
    {
        KWinPointer pointer(*m_ours);
        QString why;
        ASSERT_TRUE(pointer.Start(KWinPointer::kHandshakeMs, &why)) << why.toStdString();
        // The unload comes first even when nothing is loaded. The first load returns id 0, hence
        // the run on "/0".
        EXPECT_EQ(kwin.Calls(), (std::vector<std::string>{"/Scripting unloadScript",
                                                          "/Scripting loadScript", "/0 run"}));
        scriptPath = kwin.scriptPath;
        // Our own file, readable by us alone, in the private runtime folder.
        EXPECT_EQ(kwin.scriptMode, 0600);
        EXPECT_TRUE(scriptPath.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/"))
            << scriptPath.toStdString();
        // The script carries our connection's unique name, which is how its calls find this
        // process and no other client.
        EXPECT_TRUE(kwin.scriptText.contains(m_ours->baseService()));
        EXPECT_TRUE(pointer.Live());
        EXPECT_EQ(pointer.GetCursorPos(), (POINT{120, 80})) << "the handshake's position";
        EXPECT_TRUE(pointer.KnownStill()) << "nothing sent since: the pointer rests";

        int heard = 0;
        pointer.SetMotionListener([&] { ++heard; });
        // A look at the position arms the listener for one notice. Both moves come after it
        // without another look between them, so heard is 1 and not 2, while the position is the
        // later one, (310, 205).
        pointer.GetCursorPos();
        kwin.Send({300, 200});
        kwin.Send({310, 205});
        Wait(200);
        EXPECT_EQ(heard, 1) << "the first move after a look";
        EXPECT_FALSE(pointer.KnownStill());
        EXPECT_EQ(pointer.GetCursorPos(), (POINT{310, 205}));
        EXPECT_TRUE(pointer.KnownStill());
        EXPECT_TRUE(kwin.Loaded(kName));
    }
    // There is no Wait before this check, so the destructor must not return until KWin has handled
    // the unload.
    EXPECT_FALSE(kwin.Loaded(kName)) << "unloaded when the pointer goes";
    EXPECT_EQ(kwin.Calls().back(), "/Scripting unloadScript");
    EXPECT_FALSE(QFile::exists(scriptPath)) << "the script's file is removed";
}

// A client that crashed leaves its script in KWin, which then refuses a
// second one of that name: ours goes first.
TEST_F(KWinPointerTest, AStaleCopyLeftLoadedIsUnloadedFirst) {
    FakeKWin& kwin = StartKWin();
    // As if left by another client. Without the unload the fake would answer loadScript with -1
    // and Start would fail; that the name is loaded afterwards means our own script took its
    // place.
    kwin.loaded[kName] = 7;
    KWinPointer pointer(*m_ours);
    QString why;
    EXPECT_TRUE(pointer.Start(KWinPointer::kHandshakeMs, &why)) << why.toStdString();
    EXPECT_TRUE(kwin.Loaded(kName));
    EXPECT_EQ(kwin.Calls().front(), "/Scripting unloadScript");
}

TEST_F(KWinPointerTest, AScriptThatNeverAnswersIsUnloadedAndThePointerIsNotLive) {
    FakeKWin& kwin = StartKWin();
    kwin.script = FakeKWin::Script::Silent;
    KWinPointer pointer(*m_ours);
    QString why;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(pointer.Start(KWinPointer::kHandshakeMs, &why));
    // Start must use up its time before giving up; the 20 ms allow for a timer that fires a little
    // early.
    EXPECT_GE(t.elapsed(), KWinPointer::kHandshakeMs - 20);
    EXPECT_TRUE(why.contains(QStringLiteral("no position within 500 ms"))) << why.toStdString();
    EXPECT_FALSE(pointer.Live());
    // The pointer is still in scope, so the failed Start itself has unloaded the script and
    // removed its file, without waiting for the destructor.
    EXPECT_FALSE(kwin.Loaded(kName)) << "nothing of ours stays in KWin";
    EXPECT_FALSE(QFile::exists(kwin.scriptPath));
}

TEST_F(KWinPointerTest, WithoutKWinOrOnceItGoesThePointerIsNotLive) {
    {
        KWinPointer pointer(*m_ours);
        QString why;
        EXPECT_FALSE(pointer.Start(KWinPointer::kHandshakeMs, &why));
        // Only the beginning is compared, as the rest of the message is left open here.
        EXPECT_TRUE(why.startsWith(QStringLiteral("KWin did not load the script")))
            << why.toStdString();
        EXPECT_FALSE(pointer.Live());
    }
    StartKWin();
    KWinPointer pointer(*m_ours);
    // The reason is optional: a caller that does not want it passes null.
    ASSERT_TRUE(pointer.Start(KWinPointer::kHandshakeMs, nullptr));
    StopKWin();
    // The loss of the service reaches the pointer through this thread's event loop, so Live turns
    // false only after events have been pumped.
    Wait(300);
    EXPECT_FALSE(pointer.Live()) << "its scripts went with it";
}
