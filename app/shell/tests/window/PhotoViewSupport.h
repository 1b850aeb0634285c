// What the browse module's Photo and Compare views show, as a user reads it off the screen:
// the zoom the title says ("@14%"), the core view that draws the photo, and where on it
// the picture lies (the pixels that are not the view's background). Also the welcome page
// a first start opens beside the window, closed as a user closes it.
#pragma once

#include "WindowTest.h"

#include <ZRAppKit/ZRWelcomeWindow.h>
#include <ZRQtView/ZRCoreView.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>

#include <cstdlib>

namespace wintest {

// The zoom in percent the browse title shows ("@14%"), or -1 while it shows none.
inline int shownZoomPercent() {
  static const QRegularExpression zoom(QStringLiteral("@(\\d+)%"));
  for (QWidget* widget : allWidgets()) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (label == nullptr) continue;
    const QRegularExpressionMatch match = zoom.match(label->text());
    if (match.hasMatch()) return match.captured(1).toInt();
  }
  return -1;
}

// The largest core view that shows (the Photo and Compare views draw in it).
inline ZRCoreView* shownCoreView() {
  ZRCoreView* best = nullptr;
  for (QWidget* widget : allWidgets()) {
    auto* view = qobject_cast<ZRCoreView*>(widget);
    if (view == nullptr) continue;
    if (best == nullptr || view->width() * view->height() > best->width() * best->height()) best = view;
  }
  return best;
}

// Whether two pixels differ as a person would see it.
inline bool differs(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) > 12 || std::abs(qGreen(a) - qGreen(b)) > 12 || std::abs(qBlue(a) - qBlue(b)) > 12;
}

// The span of pixels along row `y` (or, with `vertical`, column `x`) that differ from
// `background`: from the first to the last. Empty when none does.
inline QPair<int, int> drawnSpan(const QImage& image, int at, bool vertical, QRgb background) {
  const int length = vertical ? image.height() : image.width();
  int first = -1, last = -1;
  for (int i = 0; i < length; ++i) {
    const QRgb pixel = vertical ? image.pixel(at, i) : image.pixel(i, at);
    if (!differs(pixel, background)) continue;
    if (first < 0) first = i;
    last = i;
  }
  return {first, last};
}

// The rectangle of `view` the picture covers, measured through the view's middle row and
// column against its background colour.
inline QRect drawnPicture(const QImage& view, QRgb background) {
  if (view.isNull()) return QRect();
  const QPair<int, int> across = drawnSpan(view, view.height() / 2, false, background);
  const QPair<int, int> down = drawnSpan(view, view.width() / 2, true, background);
  if (across.first < 0 || down.first < 0) return QRect();
  return QRect(QPoint(across.first, down.first), QPoint(across.second, down.second));
}

// Closes the welcome page with its Close button when it shows (a first start opens it).
inline void closeWelcomePage() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* page = qobject_cast<ZRWelcomeWindow*>(top);
    if (page == nullptr || !page->isVisible()) continue;
    if (QAbstractButton* close = button(QStringLiteral("Close"), page)) click(close);
    waitUntil([page] { return !page->isVisible(); }, 5000);
  }
}

}  // namespace wintest
