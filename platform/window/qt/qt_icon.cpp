#include "platform/window/qt/qt_icon.h"

#include <QIconEngine>
#include <QPixmap>

namespace platform::window {

namespace {

// Our pixmaps, answering to a theme name.
class NamedIconEngine : public QIconEngine {
public:
    NamedIconEngine(QIcon pixmaps, QString name)
        : m_pixmaps(std::move(pixmaps)), m_name(std::move(name)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        m_pixmaps.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_pixmaps.pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_pixmaps.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return m_pixmaps.availableSizes(mode, state);
    }
    QString iconName() override { return m_name; }
    QString key() const override { return QStringLiteral("purrl-named"); }
    QIconEngine* clone() const override { return new NamedIconEngine(m_pixmaps, m_name); }

private:
    QIcon m_pixmaps;
    QString m_name;
};

}  // namespace

QIcon ToQIcon(HICON icon) {
    QIcon q;
    if (!icon) return q;
    for (const auto& png : icon->images) {
        QPixmap pm;
        if (pm.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG")) q.addPixmap(pm);
    }
    return q;
}

QIcon ToNamedQIcon(HICON icon, const QString& themeName) {
    QIcon pixmaps = ToQIcon(icon);
    // Only a name the icon theme has (the installed program's): some hosts
    // show nothing at all for a name they cannot find, pixmaps or not.
    if (pixmaps.isNull() || themeName.isEmpty() || !QIcon::hasThemeIcon(themeName)) return pixmaps;
    return QIcon(new NamedIconEngine(std::move(pixmaps), themeName));
}

}  // namespace platform::window
