// BRPerformancePane: the browse module's performance overlay over the grid (a black label
// with the statistics text and the "Nuke RAM Cache" and "Log" buttons), and the statistics
// text itself. One pane per browse controller, made on first use as the controller's
// child; the overlay exists only while shown. Main thread.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <stdint.h>

class BRController;
class QWidget;
struct BrowsePerformanceStats;

// Memory figures of the machine, in bytes; `valid` false when they could not be read.
struct BRMemoryFigures {
  bool valid = false;
  int64_t usedBytes = 0;  // active and inactive pages and those that cannot be paged out
  int64_t freeBytes = 0;
};

class BRPerformancePane : public QObject {
  Q_OBJECT

 public:
  // The controller's pane (made on first call).
  static BRPerformancePane* forController(BRController* controller);

  // Shows the overlay over `parent` (made once) or removes it; the shown flag follows.
  void configurePerformancePane(bool show, QWidget* parent);
  bool isShown() const { return mShown; }
  QLabel* overlay() const { return mOverlay; }
  void setPerformanceData(const QString& html);
  // The overlay's text as plain lines in the log; nothing when it is empty.
  void onLogPerformance();
  // What clearing the memory caches does (the "Nuke RAM Cache" button).
  std::function<void()> clearRamCache;

  // The statistics text of the overlay.
  static QString statsHtml(const BrowsePerformanceStats& stats, const BRMemoryFigures& memory);
  // The figures from the text of /proc/meminfo.
  static BRMemoryFigures memoryFromMeminfo(const QByteArray& text);
  static BRMemoryFigures currentMemory();
  // The overlay text as the log gets it.
  static QString plainText(const QString& html);

 private:
  explicit BRPerformancePane(QObject* parent) : QObject(parent) {}

  bool mShown = false;
  QPointer<QLabel> mOverlay;
};
