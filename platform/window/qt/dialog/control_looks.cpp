#include "platform/window/qt/dialog/control_looks.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <string>

#include "platform/window/dialog/path_ellipsis.h"

namespace platform::window {

void ShowElidedPath(QLabel* label, const QString& path, const QRect& rect) {
    // The label keeps its place: a long path must not run past the dialog's
    // edge, where it would be cut without a sign.
    label->setGeometry(rect.x(), rect.y(), rect.width(),
                       std::max(rect.height(), label->sizeHint().height()));
    const QFontMetrics fm(label->font());
    const int width = label->contentsRect().width();
    const std::string shown = ElidePath(path.toStdString(), width, [&fm](std::string_view s) {
        return fm.horizontalAdvance(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    });
    const QString text = QString::fromStdString(shown);
    label->setText(text);
    label->setToolTip(text == path ? QString() : path);
}

void ShowSwatch(QAbstractButton* button, std::optional<COLORREF> colour) {
    if (!colour) {
        button->setIcon(QIcon());
        return;
    }
    // As large as the face inside the button's bevel.
    QStyleOptionButton opt;
    opt.initFrom(button);
    const QRect face = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    const QSize size(std::max(4, std::min(face.width(), button->width() - 6)),
                     std::max(4, std::min(face.height(), button->height() - 6)));
    const qreal dpr = button->devicePixelRatioF();
    QPixmap swatch(size * dpr);
    swatch.setDevicePixelRatio(dpr);
    swatch.fill(QColor(GetRValue(*colour), GetGValue(*colour), GetBValue(*colour)));
    {
        // A thin rim, so that a colour like the button's own still shows
        // where it is.
        QPainter p(&swatch);
        p.setPen(QPen(button->palette().color(QPalette::WindowText), 0));
        p.drawRect(QRectF(0, 0, size.width() - 1.0 / dpr, size.height() - 1.0 / dpr));
    }
    button->setIconSize(size);
    button->setIcon(QIcon(swatch));
}

}  // namespace platform::window
