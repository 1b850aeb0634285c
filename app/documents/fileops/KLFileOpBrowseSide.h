// KLFileOpBrowseSide: what the file operations ask of the browse module's view when the
// browser they serve is its grid: its folders pane told of an operation's begin, end and
// folder renames, its grid refreshed and kept from sharing pictures while folders move,
// its disk cache and views rid of photos that went, its location following a renamed
// folder, and its undo told of an operation. The browse module makes it around its
// controller and hands it to the delegate it registers. Main thread.
#pragma once

#include "KLFileOpMsg.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>

#include <stdint.h>

class MavrelBrowserController;

class KLFileOpBrowseSide {
 public:
  virtual ~KLFileOpBrowseSide() = default;

  // Whether the browser is the browse module's grid.
  virtual bool isGrid(const MavrelBrowserController* browser) const = 0;

  virtual void foldersPaneOperationBegin() = 0;
  virtual void foldersPaneOperationEnd() = 0;
  virtual void foldersPaneRenameBegin(const QList<ZRQtPath>& folders) = 0;
  virtual void foldersPaneRenameEnd(const ZRQtPath& source, const ZRQtPath& destination) = 0;
  virtual void foldersPaneReveal(const ZRQtPath& path) = 0;

  // The grid keeps from sharing pictures with the operation under way.
  virtual void gridNonShareableBegin() = 0;
  virtual void scheduleRefreshGrid(int32_t delay) = 0;
  virtual void gridAfterFolderRename(const ZRExploreKey& newKey) = 0;

  virtual void removePhotoFromDiskCache(const ZRQtPath& path) = 0;
  virtual void openGridView() = 0;
  virtual void openGridViewIfNothingShowable() = 0;
  // The view leaves the folder for its parent when it shows that folder.
  virtual void leaveFolder(const ZRQtPath& folder) = 0;
  // The views do not step to the photo any more.
  virtual void forgetKey(const ZRExploreKey& key) = 0;
  virtual void setSelectionForRestore(KLFileOpMsg& message) = 0;
  virtual void viewAfterFileRename(const ZRQtPath& source, const ZRQtPath& destination) = 0;
  // Around a folder's rename: begin remembers where the view is, before the catalogue
  // learns of the rename; end takes the view along to the new name.
  virtual void folderRenameBegin() = 0;
  virtual void folderRenameEnd(const ZRQtPath& source, const ZRQtPath& destination) = 0;

  virtual bool isExtrasPath(const ZRQtPath& path) = 0;
  // The operation just started joins the browse module's undo.
  virtual void addUndoProxy() = 0;
};
