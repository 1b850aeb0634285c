// A drag with the mouse as the X server delivers it to the program: the pointer is moved and
// its button pressed and released by xdotool (real pointer events of the test's X server,
// not events handed to a widget), so the program's own drag and drop runs as a user's does,
// with its own event loop while the button is held.
#pragma once

#include "WindowTest.h"

#include <QProcess>
#include <QWidget>

namespace wintest {

// Presses the left button at `fromAt` of `from`, moves in steps onto `toAt` of `to` and
// releases it there; Control held throughout when `control`. True once xdotool has done so.
inline bool pointerDrag(QWidget* from, QPoint fromAt, QWidget* to, QPoint toAt, bool control = false, int steps = 16) {
  if (from == nullptr || to == nullptr) return false;
  const QPoint start = from->mapToGlobal(fromAt);
  const QPoint end = to->mapToGlobal(toAt);
  const auto point = [](const QPoint& p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
  QStringList script{QStringLiteral("mousemove")};
  script << point(start) << QStringLiteral("sleep") << QStringLiteral("0.3");
  if (control) script << QStringLiteral("keydown") << QStringLiteral("ctrl");
  script << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.3");
  for (int i = 1; i <= steps; ++i) {
    script << QStringLiteral("mousemove") << point(start + (end - start) * i / steps) << QStringLiteral("sleep")
           << QStringLiteral("0.05");
  }
  // The target learns of the drag over it before the button comes up.
  script << QStringLiteral("mousemove") << point(end + QPoint(1, 0)) << QStringLiteral("sleep") << QStringLiteral("0.4");
  script << QStringLiteral("mouseup") << QStringLiteral("1");
  if (control) script << QStringLiteral("keyup") << QStringLiteral("ctrl");
  QProcess xdotool;
  xdotool.start(QStringLiteral("/usr/bin/xdotool"), script);
  if (!xdotool.waitForStarted(10000)) return false;
  // The program's event loop turns meanwhile: the drag's own loop runs inside it.
  return waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 30000) && xdotool.exitCode() == 0;
}

}  // namespace wintest
