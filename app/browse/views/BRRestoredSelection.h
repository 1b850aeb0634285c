// BRRestoredSelection: the photos back from the trash, selected alone in the grid and
// scrolled into view. The restored files come back into the catalogue and the grid's listing
// a moment after the restore completes: selected by path before that, they would not be
// found and nothing would be selected. So they are selected once the grid lists them all,
// looked for again every quarter of a second, for about ten seconds. Main thread.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class KLFileOpMsg;

class BRRestoredSelection : public QObject {
  Q_OBJECT

 public:
  // What the selection reaches of the module; each answers now, when asked.
  struct Module {
    // The grid is the view shown and its controller is there.
    std::function<bool()> gridShown;
    // The catalogue model the grid lists through is there.
    std::function<bool()> modelReady;
    // The grid lists the photo at the path (the catalogue knows it and the grid holds it).
    std::function<bool(const ZRQtPath&)> listed;
    // The photos of the paths alone are selected, the first of the selection scrolled into
    // view.
    std::function<void(const QStringList&)> select;
  };

  static constexpr int kRestoreSelectionTries = 40;
  static constexpr int kRestoreSelectionRetryMs = 250;

  explicit BRRestoredSelection(Module module);

  // Photos back from the trash: in the grid they alone are selected, and shown.
  void setSelectionForRestore(KLFileOpMsg& message);

 private:
  // Selects the restored files when the grid lists them all, else tries again shortly.
  void selectRestoredPaths();

  Module mModule;
  // Files back from the trash, to select once the grid lists them.
  QList<ZRQtPath> mRestoredPaths;
  int mRestoreSelectionTries = 0;
};
