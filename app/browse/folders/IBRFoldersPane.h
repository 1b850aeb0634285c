// IBRFoldersPane: what the folders tree's view and commands ask of the folders pane that
// owns them: the selected row, opening a folder as a click does, rebuilding the source
// rows and selecting a path under a source kind. The folders pane implements it.
// Main thread.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QModelIndex>

class IBRFoldersPane {
 public:
  virtual ~IBRFoldersPane() = default;
  virtual QModelIndex selectedIndex() const = 0;
  virtual void onFolderClicked(const QModelIndex& index) = 0;
  // Rebuilds the source rows, keeping the selection.
  virtual void refreshSources() = 0;
  // Selects the path under a source kind (0 none, 1 catalogued folder, 2 cloud service,
  // 3 volume).
  virtual void selectPath(const ZRQtPath& path, int sourceKind) = 0;
};
