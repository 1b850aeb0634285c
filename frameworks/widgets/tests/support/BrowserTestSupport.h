// Shared by the browser tests: waiting on the event loop for a condition (never a sleep:
// the loop blocks until an event comes, and gives up after a time-out), and a grid of a
// fake model in a view of a chosen viewport size.
#pragma once

#include "FakeBrowserModel.h"
#include "WidgetsTestSupport.h"

#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/MavrelGraphicsView.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>

#include <functional>
#include <ostream>

// Keys print as their text in failed comparisons.
inline void PrintTo(const ZRExploreKey& key, std::ostream* out) {
  *out << (key.isValid() ? '"' + key.show().toStdString() + '"' : std::string("<invalid key>"));
}

namespace widgetstest {

// Runs the event loop until the condition holds or `timeoutMs` passed; answers the
// condition.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return condition();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

// Runs what is queued on the event loop now (and what that queues), then returns.
inline void Flush() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// As the first member of a fixture: the application is made before any widget member.
struct ApplicationFirst {
  ApplicationFirst() { App(); }
};

// A view whose viewport is `width` x `height`, a fake model with `photos` photos under its
// root, and a controller of the mode asking for `columns` columns showing the root.
class GridFixture {
 public:
  GridFixture(int columns, int photos, int width = 600, int height = 400,
              int32_t mode = MavrelBrowserController::kModeGrid) {
    view.setGridMode(1);
    keys = model.addPhotos(photos);
    controller = new MavrelBrowserController(mode, columns, &view, &model);
    setViewportSize(width, height);
    view.show();
    controller->performSearch();
  }
  ~GridFixture() {
    controller->Release();
    Flush();
  }

  void setViewportSize(int width, int height) {
    const int scrollBar = view.verticalScrollBar()->sizeHint().width();
    view.resize(width + scrollBar, height);
    // The view lays its viewport out when shown or resized while shown.
    QCoreApplication::processEvents();
  }

  ApplicationFirst application;
  FakeBrowserModel model;
  MavrelGraphicsView view;
  MavrelBrowserController* controller = nullptr;
  QList<ZRExploreKey> keys;
};

}  // namespace widgetstest
