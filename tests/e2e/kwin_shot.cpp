// What KWin shows over an area of its outputs, as a PNG, through its
// ScreenShot2 interface (allowed to anyone by
// KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1): the compositor's own picture,
// layer surfaces and native windows included, which XWayland's root does
// not have.
//   kwin_shot OUT.png X Y W H      (the session bus from the environment)
#include <poll.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QImage>
#include <QVariantMap>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: kwin_shot OUT.png X Y W H\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    int fds[2];
    if (pipe(fds) != 0) return 1;
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureArea"));
    m << std::atoi(argv[2]) << std::atoi(argv[3]) << static_cast<uint>(std::atoi(argv[4]))
      << static_cast<uint>(std::atoi(argv[5])) << QVariantMap{}
      << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
    // KWin answers once it has painted the next frame: where nothing
    // changes on screen the caller moves the pointer meanwhile.
    QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(m, 5000);
    close(fds[1]);
    QByteArray data;
    char buf[65536];
    QElapsedTimer t;
    t.start();
    bool eof = false;
    while ((!eof || !call.isFinished()) && t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        pollfd p{fds[0], POLLIN, 0};
        if (!eof && poll(&p, 1, 20) > 0) {
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n > 0) data.append(buf, n);
            if (n <= 0) eof = true;
        }
    }
    close(fds[0]);
    const QDBusMessage reply = call.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "kwin_shot: %s\n",
                     call.isFinished() ? qPrintable(reply.errorMessage()) : "no answer within 5 s");
        return 1;
    }
    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().first());
    const int w = results.value(QStringLiteral("width")).toInt();
    const int h = results.value(QStringLiteral("height")).toInt();
    const int stride = results.value(QStringLiteral("stride")).toInt();
    const auto format =
        static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
    if (w <= 0 || h <= 0 || data.size() < static_cast<qsizetype>(stride) * h) {
        std::fprintf(stderr, "kwin_shot: %lld bytes for %dx%d\n",
                     static_cast<long long>(data.size()), w, h);
        return 1;
    }
    const QImage image(reinterpret_cast<const uchar*>(data.constData()), w, h, stride, format);
    return image.copy().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
