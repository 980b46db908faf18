// How a few controls look beyond their text: a path label shortened in its
// middle, and a colour button's swatch. Used by their adapters.
#pragma once

#include <QRect>
#include <QString>
#include <optional>

#include "platform/base/wintypes.h"

class QAbstractButton;
class QLabel;

namespace platform::window {

// Shows `path` in `label`, placed at `rect`: shortened in the middle to the
// label's width when it is too long, the whole path as its tooltip then.
void ShowElidedPath(QLabel* label, const QString& path, const QRect& rect);

// Shows `colour` as a swatch filling the button's face (nothing: a plain
// button). A disabled button greys it as it greys a text.
void ShowSwatch(QAbstractButton* button, std::optional<COLORREF> colour);

}  // namespace platform::window
