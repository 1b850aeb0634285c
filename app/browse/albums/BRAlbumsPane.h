// BRAlbumsPane: the "Albums" pane of the browse module's sources: one list of the
// catalogue's albums and smart albums in natural name order, each row with its publish
// badge. Picking a row tells the browse controller to show the album; the header's button
// and the row menus lead to creating, renaming, editing and deleting, each an undoable
// command on the browse undo stack; files dropped on an album's row go into it, files
// dropped on the label below the list start a new album.
//
// Rows and maps: every row is a BRAlbumListItem in exactly one of the two maps, an
// album's row with its catalogue key, a smart album's row with its ZRExploreSearchParams
// (one reference held by the pane). An album row's explore id is the album's key text, a
// smart album's its guid: the ids publishing knows them by.
//
// What later parts of the browse module supply is installed from outside: the album name
// dialog (NameDialogRunner; without it no name is asked and nothing is made) and the
// command that creates a smart album (SmartAlbumCreator; without it nothing is pushed).
// Publishing answers through BRAlbumsPublishHooks.
//
// Main thread. Commands that work on many photos run as jobs on pool workers behind a modal
// progress window.
#pragma once

#include "BRAlbumParams.h"
#include "BRAlbumServices.h"

#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QIcon>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>

class BRAlbumListItem;
class BRController;
class BRDragDropListWidget;
class KLStyledItemDelegate;
class MavrelLabelDropTarget;
class MavrelToolButton;
class QDropEvent;
class QHBoxLayout;
class QListWidgetItem;
class QMenu;
class QTimer;
class QUndoCommand;
class QVBoxLayout;
class ZRExploreAlbum;
class ZRExploreSearchParams;

class Ui_BRAlbumsPane {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QWidget* widget = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  BRDragDropListWidget* mBrowseAlbumsListWidget = nullptr;
  MavrelLabelDropTarget* mLabelDropTarget = nullptr;
  void setupUi(MavrelPaneControlsWidget* pane);
  void retranslateUi(MavrelPaneControlsWidget* pane);
};

class BRAlbumsPane : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  // Asks for an album's name with `params` (filled and returned); true when accepted.
  typedef std::function<bool(BRAlbumsPane* pane, BRAlbumParams& params)> NameDialogRunner;
  static void setNameDialogRunner(NameDialogRunner runner);
  // Makes the command that asks for a new smart album, stores it and adds its row.
  typedef std::function<QUndoCommand*(BRAlbumsPane* pane)> SmartAlbumCreator;
  static void setSmartAlbumCreator(SmartAlbumCreator creator);

  explicit BRAlbumsPane(const BRAlbumServices& services, QWidget* parent = nullptr);
  ~BRAlbumsPane() override;

  void initialize(BRController* controller);
  // The services the pane was handed, for the commands and dialogs made for it.
  const BRAlbumServices& services() const { return mServices; }
  void activatePane();
  void deactivatePane();
  bool isActive() const { return mActive; }

  // ---- Rows (15.110) ---------------------------------------------------------------------------
  void refreshAlbums();
  BRAlbumListItem* addAlbumToView(ZRExploreAlbum* album, bool notify);
  void addSmartAlbumToView(ZRExploreSearchParams* params, bool notify);
  void removeAlbumFromView(const ZRExploreKey& key);
  void removeSmartAlbumFromView(ZRExploreSearchParams* params);
  int32_t selectAlbum(ZRExploreAlbum* album, bool unused);
  bool selectAlbumNoEmit(const ZRExploreKey& key);
  int32_t selectSmartAlbum(const QString& name, bool emitSignals);
  void clearSelection();
  // +1: the smart album of the row with that text; null when none.
  ZRExploreSearchParams* getSmartAlbumCopy(const QString& name);
  QListWidgetItem* widgetItemFromKey(const ZRExploreKey& key) const;
  QListWidgetItem* widgetItemFromSmartAlbumName(const QString& name) const;
  BRAlbumListItem* widgetFromExploreID(const QString& exploreId) const;
  // The catalogue key of an album row, the smart album of a smart album row (lent).
  ZRExploreKey albumKey(QListWidgetItem* row) const { return mAlbumItems.value(row); }
  ZRExploreSearchParams* smartAlbumOf(QListWidgetItem* row) const { return mSmartAlbumItems.value(row, nullptr); }
  int32_t setAlbumPublishState(const QString& exploreId, bool published);
  // 4 while publishing is paused, else 1: the badge of a published row.
  int32_t publishBadgeID() const;
  void smartAlbumChanged(ZRExploreSearchParams* params);
  // The row of the smart album shows the album's present name.
  void setSmartAlbumNameInView(ZRExploreSearchParams* params);

  QWidget* createHeader() override;
  MavrelToolButton* createHeaderButton(QWidget* parent, const QString& icon, const QString& toolTip);
  // The menus that onCreateAlbumContextMenu and onRightClick show (the caller deletes them).
  QMenu* makeCreateMenu();
  QMenu* makeRowMenu(QListWidgetItem* row);

  BRDragDropListWidget* albumsList() const;
  MavrelLabelDropTarget* dropTarget() const;
  KLStyledItemDelegate* badgeDelegate() const { return mDelegate; }
  QTimer* animationTimer() const { return mAnimationTimer; }
  int rowHeight() const { return mRowHeight; }
  MavrelToolButton* addButton() const;
  // The delay between a drop on the label and the name dialog (100 ms).
  void setNewAlbumDropDelay(int milliseconds) { mNewAlbumDropDelay = milliseconds; }

  // ---- Editing (15.111) ------------------------------------------------------------------------
  void createAlbum(bool addSelected, const QList<ZRQtPath>& files);
  int32_t createAlbumImpl(const BRAlbumParams& params, const QList<ZRQtPath>& files);
  void initiatiateRenameAlbum(QListWidgetItem* row);
  void initiatiateRenameSmartAlbum(QListWidgetItem* row);
  int32_t renameSmartAlbum(ZRExploreSearchParams* params, const QString& oldName, const QString& newName);
  void setAlbumNameInView(const ZRExploreKey& key, const QString& name);
  int32_t albumNameIsUnique(const QString& name, bool& unique);
  bool smartAlbumExist(const QString& name) const;

 public slots:
  void onFolderOpened(const ZRExploreKey& key);
  void onCreateAlbumContextMenu();
  void onAlbumItemClicked(QListWidgetItem* row);
  void onRightClick(const QPoint& position);
  void onItemDoubleClick(QListWidgetItem* row);
  void onPublishItemClicked(const QModelIndex& index, QPoint position);
  void onPublishMsg(int32_t code);
  void onTimer();
  void onVisibleRowCountChanged(int rows);
  void onExpandedChanged(bool expanded);
  void onCreateAlbum();
  void onCreateSmartAlbum();
  void onDeleteAlbum(QList<QListWidgetItem*> items);
  void onRenameAlbum();
  int32_t createMigrationAlbum(BRAlbumParams params, QList<ZRQtPath> files = QList<ZRQtPath>());
  void onDrop(QDropEvent* event);
  void onAlbumItemChanged(QListWidgetItem* row);
  void onNewAlbumDrop(const QStringList& fullPaths);
  void onEditSmartAlbum(QListWidgetItem* row);

 signals:
  void albumSelectionChanged(const ZRExploreKey& key);
  void smartAlbumSelectionChanged(ZRExploreSearchParams* params);
  void visibleRowCountChanged(int rows);

 private:
  int32_t verifyAlbumLoaded(const ZRExploreKey& key, bool withProgress);
  int32_t albumItemClickedImpl(QListWidgetItem*& row, bool withProgress);
  void removeRow(QListWidgetItem* row);
  QListWidgetItem* selectedRow() const;
  bool publishingPaused() const;
  void clearRows();

  const BRAlbumServices mServices;
  Ui_BRAlbumsPane* mUi;
  BRController* mController = nullptr;  // borrowed
  QPointer<QWidget> mHeader;
  QPointer<MavrelToolButton> mAddButton;
  QMap<QListWidgetItem*, ZRExploreKey> mAlbumItems;
  QMap<QListWidgetItem*, ZRExploreSearchParams*> mSmartAlbumItems;  // one reference each
  QIcon mAlbumIcon;
  QIcon mSmartAlbumIcon;
  QTimer* mAnimationTimer;
  KLStyledItemDelegate* mDelegate;  // a child of the pane
  int mRowHeight = 0;
  bool mActive = false;
  int mNewAlbumDropDelay = 100;
  QMetaObject::Connection mPublishConnection;
};
