// ZRQtUpdatesBlocker: switches a widget's painting updates off for the life of the
// blocker and restores the state it found, so a batch of changes repaints once. A null
// widget is allowed. Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

class ZRQtUpdatesBlocker {
 public:
  explicit ZRQtUpdatesBlocker(QWidget* widget) : mWidget(widget), mWasEnabled(widget && widget->updatesEnabled()) {
    if (mWidget) mWidget->setUpdatesEnabled(false);
  }
  ZRQtUpdatesBlocker(const ZRQtUpdatesBlocker&) = delete;
  ZRQtUpdatesBlocker& operator=(const ZRQtUpdatesBlocker&) = delete;
  ~ZRQtUpdatesBlocker() {
    if (mWidget) mWidget->setUpdatesEnabled(mWasEnabled);  // the widget may be gone meanwhile
  }

 private:
  QPointer<QWidget> mWidget;
  bool mWasEnabled;
};
