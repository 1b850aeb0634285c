// BRFileOpBrowseSide: the browse controller's answers to the file operations that its grid
// starts or shows. Borrows the controller, which outlives it. Main thread.
#pragma once

#include "KLFileOpBrowseSide.h"

#include <QPointer>

#include <memory>

// Lets file operations reach the browse window through an interface, without knowing the
// controller's type. The calls are answered by the controller or its parts. Folder renames span
// two calls: folderRenameBegin() creates an object that folderRenameEnd() gives the paths and then
// destroys.
class BRController;
class BRPrepareFolderRename;

class BRFileOpBrowseSide : public KLFileOpBrowseSide {
 public:
  explicit BRFileOpBrowseSide(BRController* controller);
  // Defined in the source file, because the unique_ptr member can delete BRPrepareFolderRename
  // only where that type is complete; here it is just declared.
  ~BRFileOpBrowseSide() override;
  BRFileOpBrowseSide(const BRFileOpBrowseSide&) = delete;
  BRFileOpBrowseSide& operator=(const BRFileOpBrowseSide&) = delete;

  bool isGrid(const MavrelBrowserController* browser) const override;
  void foldersPaneOperationBegin() override;
  void foldersPaneOperationEnd() override;
  void foldersPaneRenameBegin(const QList<ZRQtPath>& folders) override;
  void foldersPaneRenameEnd(const ZRQtPath& source, const ZRQtPath& destination) override;
  void foldersPaneReveal(const ZRQtPath& path) override;
  void gridNonShareableBegin() override;
  void scheduleRefreshGrid(int32_t delay) override;
  void gridAfterFolderRename(const ZRExploreKey& newKey) override;
  void removePhotoFromDiskCache(const ZRQtPath& path) override;
  void openGridView() override;
  void openGridViewIfNothingShowable() override;
  void leaveFolder(const ZRQtPath& folder) override;
  void forgetKey(const ZRExploreKey& key) override;
  void setSelectionForRestore(KLFileOpMsg& message) override;
  void viewAfterFileRename(const ZRQtPath& source, const ZRQtPath& destination) override;
  void folderRenameBegin() override;
  void folderRenameEnd(const ZRQtPath& source, const ZRQtPath& destination) override;
  bool isExtrasPath(const ZRQtPath& path) override;
  void addUndoProxy() override;

 private:
  BRController* mController;
  // Set between folderRenameBegin() and folderRenameEnd(), null otherwise. A rename still open
  // when this object goes is destroyed without its paths.
  std::unique_ptr<BRPrepareFolderRename> mFolderRename;
};
