// BRPerformancePane: the pieces of the browse module's performance overlay over the grid (a
// black label with the statistics text and the "Nuke RAM Cache" and "Log" buttons): the
// overlay itself, its statistics text and the form the log gets. The browse controller
// owns the overlay and its shown flag. Main thread.
#pragma once

#include <QLabel>
#include <QCoreApplication>
#include <QString>

#include <functional>
#include <stdint.h>

class QWidget;
struct BrowsePerformanceStats;

// Memory figures of the machine, in bytes; `valid` false when they could not be read.
struct BRMemoryFigures {
  bool valid = false;
  int64_t usedBytes = 0;  // active and inactive pages and those that cannot be paged out
  int64_t freeBytes = 0;
};

class BRPerformancePane {
  Q_DECLARE_TR_FUNCTIONS(BRPerformancePane)

 public:
  // The overlay: a black label over `parent` with the two buttons, whose clicks run
  // `clearRamCache` and `log`.
  static QLabel* makeOverlay(QWidget* parent, std::function<void()> clearRamCache, std::function<void()> log);
  // The overlay's text as a block of plain lines in the log; nothing when it is empty.
  static void logOverlayText(const QString& html);

  // The statistics text of the overlay.
  static QString statsHtml(const BrowsePerformanceStats& stats, const BRMemoryFigures& memory);
  // The figures from the text of /proc/meminfo.
  static BRMemoryFigures memoryFromMeminfo(const QByteArray& text);
  static BRMemoryFigures currentMemory();
  // The overlay text as the log gets it.
  static QString plainText(const QString& html);
};
