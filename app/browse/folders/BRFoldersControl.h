// BRFoldersControl: the browse module's folders and recent panes, made at start-up, and the
// source of the folder shown (the folders pane's choice, or a catalogued folder opened from
// the grid). The panes are the host's while shown in its browse panes; taken out, they are
// this part's. Main thread.
#pragma once

#include "BRFoldersPaneUtils.h"
#include "BRPhotoSource.h"
#include "BRServices.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class BRController;
class BRFoldersPane;
class BRGridController;
class BRModelAdaptor;
class BRPreview;
class BRRecentPane;
class BRViewSwitcher;
class QAbstractButton;

class BRFoldersControl : public QObject {
  Q_OBJECT

 public:
  // What the part reads of the rest of the module; each answers now, when asked.
  struct Module {
    // Handed as it is to the panes, which call it back to navigate and run their menus.
    std::function<BRController*()> controller;
    std::function<BRViewSwitcher*()> views;
    std::function<BRGridController*()> grid;
    std::function<BRPreview*()> preview;
    std::function<BRModelAdaptor*()> model;
    std::function<bool()> foldersPaneExpanded;
    std::function<bool()> recentPaneExpanded;
    std::function<int32_t(const ZRQtPath&)> openFolder;
    std::function<void(const ZRQtPath&, bool resetSearch)> openPath;
    // The module announces a folder catalogued through the pane as browsed.
    std::function<void(const ZRQtPath&)> folderBrowsed;
  };

  BRFoldersControl(const BRServices& services, Module module);
  ~BRFoldersControl() override;

  // Each made once; the recent pane's items open their paths.
  void startupRecentPane();
  void startupFoldersPane();
  BRFoldersPane* foldersPane() const;
  BRRecentPane* recentPane() const;
  // A pane not shown in the host's panes is this part's to delete; shown there, the host's.
  void deleteUnshownRecentPane();
  void deleteUnshownFoldersPane();
  QAbstractButton* addFavoriteSourceButton() const;

  const BRPhotoSource& photoSource() const { return mPhotoSource; }
  void setPhotoSource(const BRPhotoSource& source) { mPhotoSource = source; }
  // Only a catalogued folder (a root of the catalogue) becomes the source.
  void setPhotoSource(const ZRExploreKey& folder);

  // Pushes one command that catalogues the folders when every one may become a catalogued
  // folder; nothing otherwise.
  void addFavorites(const QList<ZRQtPath>& paths, bool select);
  // Catalogues the folder through the pane, then announces it as browsed; nothing without
  // the pane.
  void addFavoriteFolderConfirm(const ZRQtPath& path, bool confirm, bool allowExisting);
  void addFavoriteFolder(const ZRQtPath& path) { addFavoriteFolderConfirm(path, true, false); }
  // The folders another program asks to catalogue (BRFoldersPane::addFavoriteSourcesFromPeer):
  // the reasons of those refused; each accepted one is announced as browsed.
  QList<BRFoldersPaneUtils::Refusal> addFavoriteFoldersFromPeer(const QList<ZRQtPath>& paths);
  // Expands the pane's top node of the path and reveals the path there.
  void revealPathInSources(const ZRQtPath& path);

 public slots:
  // The folders pane chose a folder: it is shown with its source. An empty source path
  // stands for the catalogued folder that holds `path`. A detail or compare view not locked
  // gives way to the grid.
  void onSourceFolderSelectionChanged(const BRPhotoSource& source, const ZRQtPath& path);

 private:
  const BRServices mServices;
  Module mModule;
  QPointer<BRRecentPane> mRecentPane;
  QPointer<BRFoldersPane> mFoldersPane;
  BRPhotoSource mPhotoSource;
};
