// BRAlbumsControl: the browse module's side of the albums: the albums pane it shows, files
// and photos added to an album or taken out of the album shown (each one step on the browse
// undo stack, or run at once), and opening what the pane picks. Main thread.
#pragma once

#include "BRAlbumServices.h"
#include "BRViewStrategy.h"

#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class BRAlbumsPane;
class BRController;
class BRPreview;
class BRViewLocation;
class QUndoCommand;
class ZRExploreSearchParams;

class BRAlbumsControl : public QObject {
  Q_OBJECT

 public:
  // What the albums reach of the module; each answers now, when asked.
  struct Module {
    // Handed on, never called here: the pane and the album commands call it back for the
    // grid, its selection and the host window.
    std::function<BRController*()> controller;
    std::function<BRPreview*()> preview;
    std::function<BRViewLocation*()> location;
    // The pane's expanded state as the settings keep it.
    std::function<bool()> paneExpanded;
    // The pane just made: the module wires its album picks (onAlbumSelectionChanged and
    // onSmartAlbumSelectionChanged, which the module answers through this part).
    std::function<void(BRAlbumsPane*)> paneMade;
    // The key of what the view shows (the album photos are taken out of).
    std::function<ZRExploreKey()> shownKey;
    // Pushes onto the browse undo stack, which runs the command and owns it.
    std::function<void(QUndoCommand*)> pushUndo;
    std::function<bool()> detailView;
    std::function<bool()> compareView;
    std::function<void()> openGridView;
    std::function<void(BRViewStrategyType, bool force)> setStrategyType;
    std::function<void(BRViewStrategyType, bool keepFavorites, bool newNodes)> resetSearch;
    // False when nothing was opened; with `mayAsk` false the user is never asked.
    std::function<bool(bool mayAsk)> openDefaultSource;
    std::function<int32_t(bool resetSearch)> openAlbumsOverview;
  };

  BRAlbumsControl(const BRAlbumServices& services, Module module);
  ~BRAlbumsControl() override;

  // Makes the albums pane once (start-up), which follows the folders the central widget
  // opens.
  void startupAlbumsPane();
  // Null before start-up, and once the pane is gone with the host's window.
  BRAlbumsPane* albumsPane() const;
  // The pane not shown in the host's panes is this part's to delete; shown there, the host's.
  void deleteUnshownPane();

  // Adds the local files of a supported image type to the album: pushed on the browse undo
  // stack when undoable, else run at once. 0 when nothing was to be added or on success.
  int32_t addUrlsToAlbum(const ZRExploreKey& album, const QList<QUrl>& urls, bool undoable);
  int32_t addUrlsToAlbum(const ZRExploreKey& album, const QList<ZRQtPath>& paths, bool undoable);
  // Adds the photos of the keys to the album as one step on the browse undo stack; none
  // when the album holds them all already. 0 then or on success.
  int32_t addKeysToAlbum(const ZRExploreKey& album, const QList<ZRExploreKey>& keys);
  // Takes the photos of the keys out of the album shown, as one step on the browse undo
  // stack.
  int32_t removeKeysFromShownAlbum(const QList<ZRExploreKey>& keys);
  // Selects the smart album of the name in the albums pane and opens it; 0 when the pane
  // has none.
  int32_t openSmartAlbum(const QString& name, bool persist);
  // The albums pane picked an album (an invalid key: none any more) or a smart album.
  void onAlbumSelectionChanged(const ZRExploreKey& key);
  void onSmartAlbumSelectionChanged(ZRExploreSearchParams* params);

 private:
  const BRAlbumServices mServices;
  Module mModule;
  QPointer<BRAlbumsPane> mAlbumsPane;
};
