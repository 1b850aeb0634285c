// The top rows of the folders tree that stand for a source other than a folder:
//
// BRFoldersPaneModelRootFavorite (type 3): a catalogued folder. Its descendants carry root
// kind 3; its badge follows the catalogue's scan progress of the whole folder; a missing
// folder is offered for locating or removal when selected.
// BRFoldersPaneModelRootVolume (type 5): a mounted volume, shown by its pretty name.
// BRFoldersPaneModelRootCloudService (type 6): a cloud-storage service's local folder,
// which may still have to be located (empty path: no children, not browsable).
// BRFoldersPaneModelDropTarget (type 4): the row onto which a folder is dragged to be
// catalogued; no path, no children, never selected.
//
// Threads: main thread.
#pragma once

#include "BRFoldersPaneModelNode.h"
#include "KLSourcesModel.h"

class BRFoldersPaneModelRootFavorite : public BRFoldersPaneModelNode {
 public:
  static const QString kNamePrefix;  // ":Favorite_"

  BRFoldersPaneModelRootFavorite(BRFoldersPaneModelNode* parent, const ZRQtPath& path, const QString& displayName);

  void updateUi() override;
  bool nodeSelected(QWidget* parent) override;
  QString displayName() const override { return mDisplayName; }
  QString toolTip() const override;
  int nodeType() const override { return kBRFoldersNodeFavorite; }
  void doResolvePath(QWidget* parent) override;
  bool isNodeBeingCataloged() const override;
  bool canCopy() const override { return false; }
  bool canDelete() const override { return false; }
  bool canRemove() const override { return true; }
  bool canRename() const override { return false; }
  bool canChangeContents() const override { return true; }
  bool canAddAsFavorite() const override { return false; }
  bool isDraggable() const override { return false; }
  bool isASourceNode() const override { return true; }
  bool canPublish() const override { return true; }
  int calcFavoriteCatalogingBadge() const override;

  void setOnline(bool online) { (void)online; }
  // The catalogue's scan progress of the whole folder (percent); always true. Above 99 %
  // the model drops the folder's progress entries.
  bool calcTotalProgress(float& percent) const;

 private:
  QString mDisplayName;
  QIcon mFavoriteIcon;
};

class BRFoldersPaneModelRootVolume : public BRFoldersPaneModelNode {
 public:
  BRFoldersPaneModelRootVolume(BRFoldersPaneModelNode* parent, const KLSourcesModel::VolumeSource* source);

  void updateUi() override;
  QString displayName() const override { return mPrettyName; }
  int nodeType() const override { return kBRFoldersNodeVolume; }
  bool canCopy() const override { return false; }
  bool canDelete() const override { return false; }
  bool canRemove() const override { return false; }
  bool canRename() const override { return false; }
  bool canChangeContents() const override { return true; }
  bool canAddAsFavorite() const override { return true; }
  bool isDraggable() const override { return false; }
  bool isASourceNode() const override { return true; }

 private:
  QString mPrettyName;
};

class BRFoldersPaneModelRootCloudService : public BRFoldersPaneModelNode {
 public:
  BRFoldersPaneModelRootCloudService(BRFoldersPaneModelNode* parent, const QString& name, const QString& iconPath,
                                     const ZRQtPath& path);

  int countChildren() override;
  void updateUi() override;
  bool nodeSelected(QWidget* parent) override;
  QString toolTip() const override;
  int nodeType() const override { return kBRFoldersNodeCloudService; }
  void doResolvePath(QWidget* parent) override;
  bool canBrowse() const override { return !mPath.isEmpty(); }
  bool canCopy() const override { return false; }
  bool canDelete() const override { return false; }
  bool canRemove() const override { return false; }
  bool canRename() const override { return false; }
  bool canChangeContents() const override { return true; }
  bool canAddAsFavorite() const override { return false; }
  bool isDraggable() const override { return false; }
  bool isASourceNode() const override { return true; }
};

class BRFoldersPaneModelDropTarget : public BRFoldersPaneModelNode {
 public:
  BRFoldersPaneModelDropTarget(BRFoldersPaneModelNode* parent, const QString& text);

  int countChildren() override { return 0; }
  bool nodeSelected(QWidget*) override { return false; }
  QString displayName() const override { return mText; }
  QString toolTip() const override;
  int nodeType() const override { return kBRFoldersNodeDropTarget; }
  bool canBrowse() const override { return false; }
  bool canCopy() const override { return false; }
  bool canDelete() const override { return false; }
  bool canRemove() const override { return false; }
  bool canRename() const override { return false; }
  bool canChangeContents() const override { return false; }
  bool canAddAsFavorite() const override { return false; }
  bool isDraggable() const override { return false; }
  bool isASourceNode() const override { return true; }
  bool canExpand() const override { return false; }

 private:
  QString mText;
};
