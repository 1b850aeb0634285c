// The invisible root of the folders tree and its section headers.
//
// BRFoldersPaneModelHiddenRoot builds the three sections of top rows (catalogued folders,
// with the drop target after them; local drives; cloud storage), keeps them in step with
// the sources model (KLSourcesModel), orders them under their headers and answers the
// model's queries for sources of a kind. The model owns it.
//
// BRFoldersPaneModelHeader is a section header row: not selectable, no children.
//
// Threads: main thread; dataSourceChanged may come on the catalogue watcher's thread and
// only asks the model for a delayed refresh (which the model posts to its own thread).
#pragma once

#include "BRFoldersPaneModelNode.h"

#include <ZRQtExplore/ZRExploreDSWatcher.h>

#include <QModelIndex>

class BRFoldersPaneModelHiddenRoot : public BRFoldersPaneModelNode, public IZRExploreDSWatcherObserver {
 public:
  explicit BRFoldersPaneModelHiddenRoot(std::shared_ptr<const BRServices> services);

  int countChildren() override { return childCount(); }
  // Builds the top rows on the first call; later calls add and remove source rows only.
  void updateUi() override;
  int nodeType() const override { return kBRFoldersNodeHiddenRoot; }
  bool canBrowse() const override { return false; }
  bool canCopy() const override { return false; }
  bool canDelete() const override { return false; }
  bool canRemove() const override { return false; }
  bool canRename() const override { return false; }
  bool canChangeContents() const override { return false; }
  bool canAddAsFavorite() const override { return false; }
  bool isDraggable() const override { return false; }
  // The sorted place among the top rows (sourceLessThan), not the folder order.
  int findWhereToInsertNewNode(const BRFoldersPaneModelNode* node) const override;

  // Whether a row was removed (added rows do not count).
  bool updateFavoriteSources(const QList<BRFoldersPaneModelNode*>& current);
  // Whether a row was added or removed.
  bool updateVolumeSources(const QList<BRFoldersPaneModelNode*>& current);
  // Whether a row was removed.
  bool updateCloudSources(const QList<BRFoldersPaneModelNode*>& current);
  // Adds the "Cloud Storage" heading while a service is listed, removes it while none is.
  void updateCloudHeader();

  void getSourcePathsByType(int type, QList<ZRQtPath>& paths) const;
  void getSourcePathsByType(int type, QList<QModelIndex>& indexes) const;
  QModelIndex getSourceIndex(int type, const ZRQtPath& path) const;
  // The rows of the type whose folder holds the path (by whole components).
  QList<BRFoldersPaneModelNode*> getTopNodesThatStartWithPath(int type, const ZRQtPath& path) const;
  void watchFotrelSources() {}
  void unWatchFotrelSources() {}

  // A watched source changed: the sources are looked at again a second later.
  void dataSourceChanged(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) override;
  void dataSourceNeedsRescan(const ZRQtPath& folder) override;

  // The top-row order: headers and rows by "<kind>_<name>" in natural order.
  static bool sourceLessThan(const BRFoldersPaneModelNode* a, const BRFoldersPaneModelNode* b);
};

class BRFoldersPaneModelHeader : public BRFoldersPaneModelNode {
 public:
  BRFoldersPaneModelHeader(BRFoldersPaneModelNode* parent, const QString& text, int kind);

  const QString& text() const { return mText; }
  int headedKind() const { return mKind; }

  int countChildren() override { return 0; }
  QString displayName() const override { return mText; }
  bool nodeSelected(QWidget*) override { return false; }
  int nodeType() const override { return kBRFoldersNodeHeader; }
  bool canBrowse() const override { return false; }
  bool canCopy() const override { return false; }
  bool canDelete() const override { return false; }
  bool canRemove() const override { return false; }
  bool canRename() const override { return false; }
  bool canChangeContents() const override { return false; }
  bool canAddAsFavorite() const override { return false; }
  bool isDraggable() const override { return false; }
  bool isASourceNode() const override { return true; }

 private:
  QString mText;
  int mKind;  // 3, 5 or 6
};
