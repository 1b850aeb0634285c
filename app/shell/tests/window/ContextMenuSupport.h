// Choosing an entry of a widget's context menu as a user does: a right click delivered
// through the window, as the window system delivers it, so that the widget under the
// pointer gets its context-menu event and runs its menu; the entry is then clicked in the
// menu while it runs.
#pragma once

#include "WindowTest.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace wintest {

inline bool chooseFromContextMenu(QWidget* widget, QPoint at, const QString& entry) {
  if (widget == nullptr || widget->window()->windowHandle() == nullptr) return false;
  bool chosen = false;
  // The menu runs its own loop inside the click; the timer looks for it from there.
  QTimer watcher;
  watcher.setInterval(100);
  QObject::connect(&watcher, &QTimer::timeout, [&watcher, &chosen, entry] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* menu = qobject_cast<QMenu*>(top);
      if (menu == nullptr || !menu->isVisible()) continue;
      watcher.stop();
      chosen = chooseFromMenu(menu, entry);
      if (!chosen) menu->close();
      return;
    }
  });
  watcher.start();
  QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                    widget->mapTo(widget->window(), at));
  waitUntil([&chosen] { return chosen; }, 5000);
  watcher.stop();
  return chosen;
}

}  // namespace wintest
