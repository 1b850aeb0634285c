// BRPerformanceOverlay: the developers' performance overlay over the browse module's
// central widget, a black label with the statistics and two buttons (empty the memory
// cache, log the statistics). Made once when shown, removed when hidden; the shown flag
// follows every call, also while there is no central widget to show it over. Main thread.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

class BRPerformanceOverlay {
 public:
  // What the overlay reaches of the module; each answers now, when asked.
  struct Module {
    std::function<QWidget*()> centralWidget;  // null before start-up
    // The overlay's button that empties the browse memory cache.
    std::function<void()> clearRamCache;
  };
  explicit BRPerformanceOverlay(Module module);

  void configurePerformancePane(bool show);
  bool isPerformancePaneShown() const { return mShown; }
  QLabel* performanceOverlay() const;
  // Sets the overlay's text while it exists.
  void setPerformanceData(const QString& html);
  // The overlay's text as plain lines in the log; nothing when it is empty.
  void onLogPerformance();

 private:
  Module mModule;
  bool mShown = false;
  QPointer<QLabel> mOverlay;  // a child of the central widget while shown
};
