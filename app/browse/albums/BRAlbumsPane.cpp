/*
 * Shows the catalogue's albums and smart albums as rows of one list and turns clicks, drops, menus
 * and publish messages into signals and undo commands. Two maps tie the rows to what they stand
 * for: an album's row to its key, a smart album's row to its search criteria, on which the map
 * holds a reference. refreshAlbums rebuilds list and maps together. A click passes through
 * albumItemClickedImpl, which emits a selection signal for the browse module to open the album; in
 * the other direction onFolderOpened moves the selection to match the view. Changes in the number
 * of rows travel through visibleRowCountChanged, which resizes the pane.
 */
#include "BRAlbumsPane.h"

#include "BRUtils.h"

#include "BRVerifyAlbumCmd.h"

#include "BRAlbumListItem.h"
#include "BRAlbumsPublishHooks.h"
#include "BRController.h"
#include "BRDragDropListWidget.h"
#include "BRPlugin.h"
#include "BRUndoCmdDeleteAlbum.h"
#include "BRVerifyAlbumCmd.h"
#include "KLStyledItemDelegate.h"
#include "YSBadgeInfo.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtSignalBlocker.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelLabelDropTarget.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Success and a cancel by the user are not errors, so callers can pass every result here
// unchecked.
void logEvent(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRAlbumsPane", line);
}

// The cast is unchecked: it holds because the rows that stay in the list are made by
// addAlbumToView and addSmartAlbumToView. A plain QListWidgetItem left in the list would break the
// loops that call this.
BRAlbumListItem* asRow(QListWidgetItem* row) { return static_cast<BRAlbumListItem*>(row); }

}  // namespace

void Ui_BRAlbumsPane::setupUi(MavrelPaneControlsWidget* pane) {
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("BRAlbumsPane"));
  pane->resize(246, 78);
  pane->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  pane->setMinimumSize(QSize(0, 75));
  pane->setBaseSize(QSize(0, 0));
  pane->setAcceptDrops(true);
  verticalLayout = new QVBoxLayout(pane);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(0);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  widget = new QWidget(pane);
  widget->setObjectName(QStringLiteral("widget"));
  widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  horizontalLayout = new QHBoxLayout(widget);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(0);
  horizontalLayout->setContentsMargins(22, 0, 0, 0);
  mBrowseAlbumsListWidget = new BRDragDropListWidget(widget);
  mBrowseAlbumsListWidget->setObjectName(QStringLiteral("mBrowseAlbumsListWidget"));
  mBrowseAlbumsListWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  mBrowseAlbumsListWidget->setMinimumSize(QSize(0, 1));
  // No scroll bars: onVisibleRowCountChanged gives the list the height of its rows, so there is
  // normally nothing to scroll to.
  mBrowseAlbumsListWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mBrowseAlbumsListWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Equal row heights are also what onVisibleRowCountChanged relies on when it multiplies the
  // height of row 0 by the number of rows.
  mBrowseAlbumsListWidget->setUniformItemSizes(true);
  horizontalLayout->addWidget(mBrowseAlbumsListWidget);
  verticalLayout->addWidget(widget);
  mLabelDropTarget = new MavrelLabelDropTarget(pane);
  mLabelDropTarget->setObjectName(QStringLiteral("mLabelDropTarget"));
  mLabelDropTarget->setEnabled(true);
  mLabelDropTarget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  mLabelDropTarget->setMinimumSize(QSize(0, 45));
  // 16777215 is Qt's largest widget size, so the width is free, while equal minimum and maximum
  // heights hold the label at 45.
  mLabelDropTarget->setMaximumSize(QSize(16777215, 45));
  mLabelDropTarget->setWordWrap(true);
  verticalLayout->addWidget(mLabelDropTarget);
  retranslateUi(pane);
}

void Ui_BRAlbumsPane::retranslateUi(MavrelPaneControlsWidget* pane) {
  pane->setWindowTitle(QCoreApplication::translate("BRAlbumsPane", "Albums"));
  mLabelDropTarget->setText(QCoreApplication::translate("BRAlbumsPane", "Drag Here for New Album"));
}

BRAlbumsPane::BRAlbumsPane(const BRAlbumServices& services, QWidget* parent)
    : MavrelPaneControlsWidget(parent), mServices(services), mUi(new Ui_BRAlbumsPane()), mAnimationTimer(new QTimer(this)),
      mDelegate(new KLStyledItemDelegate(this)) {
  mUi->setupUi(this);
  mDelegate->load(gYSBadgeInfo);
  setTabFocusChildrenOnly(true);
  setFont(MavrelFont::kFont);
  BRDragDropListWidget* list = mUi->mBrowseAlbumsListWidget;
  list->setStyleSheet(BRUtils::paneListStyleSheet());
  list->setAttribute(Qt::WA_MacShowFocusRect, false);
  list->setDropIndicatorShown(true);
  list->setAcceptDrops(true);
  list->viewport()->setAcceptDrops(true);
  // Sorting places a row when it is added and may move it when its text changes. A row number is
  // therefore not lasting; the code keeps item pointers and asks the list for the number when it
  // needs one.
  list->setSortingEnabled(true);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  list->setItemDelegate(mDelegate);
  setAcceptDrops(true);

  connect(list, &BRDragDropListWidget::favoriteListDropSignal, this, &BRAlbumsPane::onDrop);
  connect(list, &QListWidget::itemClicked, this, &BRAlbumsPane::onAlbumItemClicked);
  connect(list, &QWidget::customContextMenuRequested, this, &BRAlbumsPane::onRightClick);
  connect(list, &QListWidget::itemDoubleClicked, this, &BRAlbumsPane::onItemDoubleClick);
  // Only a change of a row's text can be a rename: badge frames and drag marks change other
  // roles and are passed over here, before any catalogue read.
  connect(list->model(), &QAbstractItemModel::dataChanged, this,
          [this, list](const QModelIndex& first, const QModelIndex& last, const QVector<int>& roles) {
            // An empty role list is Qt's way of saying that any role may have changed, so it has
            // to pass as a possible rename.
            if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::EditRole)) return;
            // One notice can cover a range of rows, both ends included.
            for (int row = first.row(); row <= last.row(); ++row)
              if (QListWidgetItem* item = list->item(row)) onAlbumItemChanged(item);
          });
  connect(list, &BRDragDropListWidget::itemDeleted, this, &BRAlbumsPane::onDeleteAlbum);
  connect(mDelegate, &KLStyledItemDelegate::badgeItemClicked, this, &BRAlbumsPane::onPublishItemClicked);
  connect(mUi->mLabelDropTarget, &MavrelLabelDropTarget::droppedPaths, this, &BRAlbumsPane::onNewAlbumDrop);
  connect(this, &BRAlbumsPane::visibleRowCountChanged, this, &BRAlbumsPane::onVisibleRowCountChanged);
  connect(mAnimationTimer, &QTimer::timeout, this, &BRAlbumsPane::onTimer);
  mUi->mLabelDropTarget->setToolTip(tr("To start an album, drag an image here."));
  mUi->mLabelDropTarget->setOption(1);

  const QPixmap album = ZRWidgetsLoadPixmap(QStringLiteral(":/ZRWidgets/Browse/BrowseAlbum.png"));
  mAlbumIcon.addPixmap(album, QIcon::Normal);
  // The same picture is given for the selected state, since QIcon would otherwise have the style
  // derive a tinted one for selected rows.
  mAlbumIcon.addPixmap(album, QIcon::Selected);
  const QPixmap smart = ZRWidgetsLoadPixmap(QStringLiteral(":/ZRWidgets/Browse/SmartAlbumFolder.png"));
  mSmartAlbumIcon.addPixmap(smart, QIcon::Normal);
  mSmartAlbumIcon.addPixmap(smart, QIcon::Selected);

  // One row's height, measured once: the pane grows by rows before it has any.
  {
    // The model's signals are held back so that nothing connected to it hears of the measuring
    // row. The height found here serves until onVisibleRowCountChanged can measure a real row.
    const ZRQtSignalBlocker blocker(list->model());
    list->addItem(QStringLiteral("Test Album"));
    mRowHeight = list->sizeHintForRow(0);
    list->clear();
  }
}

// Gives back the reference held for each smart album row. The widgets are children of the pane and
// go with it in the base class; mUi only holds pointers to them.
BRAlbumsPane::~BRAlbumsPane() {
  for (ZRExploreSearchParams* params : mSmartAlbumItems) params->Release();
  mSmartAlbumItems.clear();
  delete mUi;
}

// To be called once: a second call would connect expandedChanged again and report each change
// twice. Until it runs mController is null, which onExpandedChanged checks for.
void BRAlbumsPane::initialize(BRController* controller) {
  mController = controller;
  connect(this, &MavrelPaneControlsWidget::expandedChanged, this, &BRAlbumsPane::onExpandedChanged);
}

// The rows are read afresh on each activation, so changes made to the catalogue while the pane was
// inactive show up. The publish connection is made only if none is held, so activating twice does
// not deliver each message twice.
void BRAlbumsPane::activatePane() {
  mActive = true;
  refreshAlbums();
  const BRAlbumsPublishHooks& hooks = BRAlbumsPublishHooks::hooks();
  if (hooks.connectPublishMsg && !mPublishConnection)
    mPublishConnection = hooks.connectPublishMsg(this, [this](int32_t code) { onPublishMsg(code); });
  setUpdateSizeHint(true);
}

void BRAlbumsPane::deactivatePane() {
  mAnimationTimer->stop();
  if (mPublishConnection) disconnect(mPublishConnection);
  // An empty connection is what lets the next activatePane connect again.
  mPublishConnection = QMetaObject::Connection();
  mActive = false;
}

BRDragDropListWidget* BRAlbumsPane::albumsList() const { return mUi->mBrowseAlbumsListWidget; }

MavrelLabelDropTarget* BRAlbumsPane::dropTarget() const { return mUi->mLabelDropTarget; }

MavrelToolButton* BRAlbumsPane::addButton() const { return mAddButton.data(); }

bool BRAlbumsPane::publishingPaused() const {
  const BRAlbumsPublishHooks& hooks = BRAlbumsPublishHooks::hooks();
  // Without a hook publishing counts as not paused. The hooks are optional throughout, so each one
  // is tested before it is called.
  return hooks.isPaused && hooks.isPaused();
}

int32_t BRAlbumsPane::publishBadgeID() const { return publishingPaused() ? 4 : 1; }

QWidget* BRAlbumsPane::createHeader() {
  auto* header = new QWidget(this);
  auto* layout = new QHBoxLayout(header);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  mAddButton = createHeaderButton(header, QStringLiteral(":/ZRWidgets/Browse/BrowseAdd.png"), tr("Add new album"));
  layout->addWidget(mAddButton);
  connect(mAddButton.data(), &QToolButton::clicked, this, &BRAlbumsPane::onCreateAlbumContextMenu);
  mHeader = header;
  return header;
}

MavrelToolButton* BRAlbumsPane::createHeaderButton(QWidget* parent, const QString& icon, const QString& toolTip) {
  auto* button = new MavrelToolButton(parent);
  button->setIcon(ZRWidgetsLoadIcon(icon));
  button->setToolTip(toolTip);
  button->setCheckable(false);
  return button;
}

QMenu* BRAlbumsPane::makeCreateMenu() {
  QMenu* menu = ZRWidgetsCreateStyledMenu(this);
  connect(menu->addAction(tr("Create Album...")), &QAction::triggered, this, [this] { createAlbum(false, {}); });
  connect(menu->addAction(tr("Create Smart Album...")), &QAction::triggered, this, &BRAlbumsPane::onCreateSmartAlbum);
  return menu;
}

void BRAlbumsPane::onCreateAlbumContextMenu() {
  QMenu* menu = makeCreateMenu();
  // exec returns once the menu is closed, with the chosen action already run. The menu is a child
  // of the pane, so without the delete one more would stay alive for each click until the pane
  // goes.
  menu->exec(QCursor::pos());
  delete menu;
}

QMenu* BRAlbumsPane::makeRowMenu(QListWidgetItem* row) {
  QMenu* menu = ZRWidgetsCreateStyledMenu(this);
  connect(menu->addAction(tr("Delete")), &QAction::triggered, this, [this] { onDeleteAlbum({}); });
  connect(menu->addAction(tr("Rename...")), &QAction::triggered, this, &BRAlbumsPane::onRenameAlbum);
  if (mAlbumItems.contains(row)) {
    const BRAlbumsPublishHooks& hooks = BRAlbumsPublishHooks::hooks();
    // The publish entry is offered for ordinary albums only, and only when a hook supplies its
    // text, which depends on whether the album is published now.
    if (hooks.contextMenuPublishText) {
      // onPublishItemClicked finds its row by a point in the list, as a click on the badge gives
      // it, so the menu passes the centre of the row.
      const QPoint position = albumsList()->visualItemRect(row).center();
      connect(menu->addAction(hooks.contextMenuPublishText(asRow(row)->isPublished())), &QAction::triggered, this,
              [this, position] { onPublishItemClicked(QModelIndex(), position); });
    }
  } else if (mSmartAlbumItems.contains(row)) {
    QPointer<BRDragDropListWidget> list = albumsList();
    connect(menu->addAction(tr("Edit...")), &QAction::triggered, this, [this, row, list] {
      // The row may have gone while the menu was open.
      if (list != nullptr && list->row(row) >= 0) onEditSmartAlbum(row);
    });
  }
  return menu;
}

void BRAlbumsPane::onRightClick(const QPoint& position) {
  QListWidgetItem* row = albumsList()->itemAt(position);
  if (row == nullptr) return;
  QMenu* menu = makeRowMenu(row);
  menu->exec(albumsList()->viewport()->mapToGlobal(position));
  delete menu;
}

void BRAlbumsPane::onItemDoubleClick(QListWidgetItem* row) {
  // Rows are not editable: this changes nothing but is the list's own road to renaming.
  if (row != nullptr) albumsList()->editItem(row);
}

// ---- Refresh and rows -----------------------------------------------------------------------------

void BRAlbumsPane::clearRows() {
  // The maps are keyed by row pointers, and list->clear() destroys the rows. The maps are emptied
  // first so that no handler running during the clear can find an entry for a dead row.
  mAlbumItems.clear();
  for (ZRExploreSearchParams* params : mSmartAlbumItems) params->Release();
  mSmartAlbumItems.clear();
  albumsList()->clear();
}

void BRAlbumsPane::refreshAlbums() {
  // This call takes a reference, which the last line gives back. With no catalogue the old rows
  // still go and the list stays empty.
  ZRExploreService* service = mServices.catalogueAddRef();
  clearRows();
  if (service == nullptr) return;
  QList<ZRExploreAlbum*> albums;
  int32_t result = service->getAllAlbums(albums);
  if (result == 0) {
    for (ZRExploreAlbum* album : albums) {
      // Rows are added without notice and the count is announced once below; otherwise the pane
      // would be resized for each album.
      addAlbumToView(album, false);
      album->Release();
    }
    QList<ZRExploreSearchParams*> smartAlbums;
    result = service->getSmartAlbumsCopy(smartAlbums);
    // The loop runs even after a failure, because whatever the call put in the list still carries
    // a reference to release.
    for (ZRExploreSearchParams* params : smartAlbums) {
      if (result == 0) addSmartAlbumToView(params, false);
      params->Release();
    }
    if (result == 0) emit visibleRowCountChanged(albumsList()->count());
  } else {
    for (ZRExploreAlbum* album : albums) album->Release();
  }
  logEvent(result, __LINE__);
  if (result != 0) ZRLogUTF8("BRAlbumsPane::refreshAlbums() error: %d\n", result);
  service->Release();
}

// The list owns the returned row; the pointer is good until the row is removed or refreshAlbums
// runs. Pass notify as false when adding many rows, then announce the count once.
BRAlbumListItem* BRAlbumsPane::addAlbumToView(ZRExploreAlbum* album, bool notify) {
  if (album == nullptr) return nullptr;
  auto* row = new BRAlbumListItem(mAlbumIcon, album->name());
  row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  row->setPublished(album->isPublished());
  row->setPaused(publishingPaused());
  row->setExploreID(album->key().show());
  row->setItemType(BRAlbumListItem::kItemTypeAlbum);
  // Entered in the map before it joins the list, so the list's change notice finds it.
  mAlbumItems.insert(row, album->key());
  albumsList()->addItem(row);
  albumsList()->updateGeometry();
  if (notify) emit visibleRowCountChanged(albumsList()->count());
  return row;
}

void BRAlbumsPane::addSmartAlbumToView(ZRExploreSearchParams* params, bool notify) {
  if (params == nullptr) return;
  auto* row = new BRAlbumListItem(mSmartAlbumIcon, params->name());
  row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  row->setPublished(params->published());
  row->setExploreID(params->id());
  row->setItemType(BRAlbumListItem::kItemTypeSmartAlbum);
  row->setPaused(publishingPaused());
  // The map keeps its own reference, apart from the caller's, which refreshAlbums releases right
  // after this call. removeRow, clearRows and the destructor give it back.
  params->AddRef();
  mSmartAlbumItems.insert(row, params);
  albumsList()->addItem(row);
  if (notify) emit visibleRowCountChanged(albumsList()->count());
}

// Opens a neighbour before the row goes, so the view has already moved off the album. With rows A,
// B, C, removing B or C opens the one above it, removing A opens B. Removing the last row left
// emits an invalid key, upon which BRAlbumsControl looks for another place to show.
void BRAlbumsPane::removeRow(QListWidgetItem* row) {
  BRDragDropListWidget* list = albumsList();
  const int count = list->count();
  const int index = list->row(row);
  QListWidgetItem* neighbour = nullptr;
  if (index >= 1) {
    neighbour = list->item(index - 1);
    albumItemClickedImpl(neighbour, false);
  } else if (index == 0 && count > 1) {
    neighbour = list->item(1);
    neighbour->setSelected(true);
    albumItemClickedImpl(neighbour, false);
  } else {
    emit albumSelectionChanged(ZRExploreKey());
  }
  mAlbumItems.remove(row);
  if (ZRExploreSearchParams* params = mSmartAlbumItems.take(row)) params->Release();
  // The row number is asked for again, since albumItemClickedImpl may have dropped the neighbour
  // from the list and so shifted this row up.
  delete list->takeItem(list->row(row));
  // The neighbour is null here if albumItemClickedImpl found it in neither map and deleted it.
  if (neighbour != nullptr && list->row(neighbour) >= 0) list->setCurrentItem(neighbour);
  emit visibleRowCountChanged(list->count());
}

void BRAlbumsPane::removeAlbumFromView(const ZRExploreKey& key) {
  if (QListWidgetItem* row = widgetItemFromKey(key)) removeRow(row);
}

void BRAlbumsPane::removeSmartAlbumFromView(ZRExploreSearchParams* params) {
  if (params == nullptr) return;
  if (QListWidgetItem* row = widgetItemFromSmartAlbumName(params->name())) removeRow(row);
}

QListWidgetItem* BRAlbumsPane::widgetItemFromKey(const ZRExploreKey& key) const {
  for (auto it = mAlbumItems.cbegin(); it != mAlbumItems.cend(); ++it)
    if (it.value() == key) return it.key();
  return nullptr;
}

// Compares the text on the row, not the name in the criteria. After a rename the new name is found
// only once setSmartAlbumNameInView has updated the row.
QListWidgetItem* BRAlbumsPane::widgetItemFromSmartAlbumName(const QString& name) const {
  for (auto it = mSmartAlbumItems.cbegin(); it != mSmartAlbumItems.cend(); ++it)
    if (it.key()->text() == name) return it.key();
  return nullptr;
}

BRAlbumListItem* BRAlbumsPane::widgetFromExploreID(const QString& exploreId) const {
  BRDragDropListWidget* list = albumsList();
  for (int i = 0; i < list->count(); ++i) {
    auto* row = asRow(list->item(i));
    if (row->exploreID() == exploreId) return row;
  }
  return nullptr;
}

// Despite the name this is the same object with one more reference, not a duplicate: changes to it
// reach the row's criteria. The caller must release it, as BRAlbumsControl::openSmartAlbum does;
// null means no row has the name.
ZRExploreSearchParams* BRAlbumsPane::getSmartAlbumCopy(const QString& name) {
  QListWidgetItem* row = widgetItemFromSmartAlbumName(name);
  ZRExploreSearchParams* params = row != nullptr ? mSmartAlbumItems.value(row) : nullptr;
  if (params != nullptr) params->AddRef();
  return params;
}

void BRAlbumsPane::setSmartAlbumNameInView(ZRExploreSearchParams* params) {
  for (auto it = mSmartAlbumItems.cbegin(); it != mSmartAlbumItems.cend(); ++it) {
    // The row is matched by object and not by name, because the name is what may have just
    // changed.
    if (it.value() != params) continue;
    // Equal text is left alone: setting it could send a dataChanged notice that the constructor's
    // handler would take for a rename.
    if (it.key()->text() != params->name()) it.key()->setText(params->name());
    return;
  }
}

// ---- Clicks and selection --------------------------------------------------------------------------

QListWidgetItem* BRAlbumsPane::selectedRow() const {
  const QList<QListWidgetItem*> selected = albumsList()->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

// A read that succeeds but yields no album is turned into kZRNotFoundErr, so zero means the album
// exists. The outcome is taken from the command before deleteLater, which frees it once control is
// back in the event loop.
int32_t BRAlbumsPane::verifyAlbumLoaded(const ZRExploreKey& key, bool withProgress) {
  // The album is read and its photos' files checked (those gone are marked missing).
  auto* verify = new BRVerifyAlbumCmd(mServices, key, mController);
  int32_t result = withProgress ? verify->read() : verify->readNoProgress();
  // An album without photos is an album: it opens as an empty grid.
  if (result == 0 && verify->album() == nullptr) result = kZRNotFoundErr;
  verify->deleteLater();
  return result;
}

// Emits the signal for the kind of album the row stands for. If an album can't be verified no
// signal goes out, and the view stays where it was. The row is taken by reference because a row in
// neither map is deleted here and the caller's pointer set to null; callers must check it before
// using it again.
int32_t BRAlbumsPane::albumItemClickedImpl(QListWidgetItem*& row, bool withProgress) {
  if (row == nullptr) return 0;
  if (mAlbumItems.contains(row)) {
    const ZRExploreKey key = mAlbumItems.value(row);
    const int32_t result = verifyAlbumLoaded(key, withProgress);
    if (result != 0) return result;
    emit albumSelectionChanged(key);
    return 0;
  }
  if (ZRExploreSearchParams* params = mSmartAlbumItems.value(row, nullptr)) {
    emit smartAlbumSelectionChanged(params);
    return 0;
  }
  delete albumsList()->takeItem(albumsList()->row(row));
  row = nullptr;
  return 0;
}

void BRAlbumsPane::onAlbumItemClicked(QListWidgetItem* row) { logEvent(albumItemClickedImpl(row, true), __LINE__); }

// Moves the selection without emitting albumSelectionChanged. The album is verified first, so a
// failure leaves the old selection standing. An album that has no row is verified too, and then
// the old row is merely deselected.
int32_t BRAlbumsPane::selectAlbum(ZRExploreAlbum* album, bool) {
  if (album == nullptr) return kZRBadArgumentErr;
  QListWidgetItem* target = widgetItemFromKey(album->key());
  QListWidgetItem* selected = selectedRow();
  if (target != nullptr && target == selected) return 0;
  const int32_t result = verifyAlbumLoaded(album->key(), true);
  if (result != 0) {
    logEvent(result, __LINE__);
    return result;
  }
  if (selected != nullptr) selected->setSelected(false);
  if (target != nullptr) {
    target->setSelected(true);
    albumsList()->setCurrentItem(target);
  }
  return 0;
}

bool BRAlbumsPane::selectAlbumNoEmit(const ZRExploreKey& key) {
  // The list's signals stay blocked until the function returns, the early return included. When no
  // row has the key, the result is false and nothing is left selected.
  const ZRQtSignalBlocker blocker(albumsList());
  clearSelection();
  QListWidgetItem* row = widgetItemFromKey(key);
  if (row == nullptr) return false;
  row->setSelected(true);
  albumsList()->setCurrentItem(row);
  return true;
}

int32_t BRAlbumsPane::selectSmartAlbum(const QString& name, bool emitSignals) {
  QListWidgetItem* target = widgetItemFromSmartAlbumName(name);
  QListWidgetItem* selected = selectedRow();
  // This also covers an unknown name while nothing is selected: both are null and there is nothing
  // to change.
  if (target == selected) return 0;
  const bool blocked = albumsList()->blockSignals(!emitSignals);
  if (selected != nullptr) selected->setSelected(false);
  // A name no row carries leaves nothing selected.
  if (target != nullptr) target->setSelected(true);
  // Restores the earlier state instead of simply unblocking, so a caller that had blocked the list
  // itself keeps it blocked.
  albumsList()->blockSignals(blocked);
  return 0;
}

void BRAlbumsPane::clearSelection() {
  for (QListWidgetItem* row : albumsList()->selectedItems()) row->setSelected(false);
}

// Follows what the browse view has opened. Only the selection moves, without albumSelectionChanged
// or smartAlbumSelectionChanged, since answering those would open the same item a second time. If
// the read yields no item, the type counts as unknown and the selection is cleared, just as for a
// plain folder.
void BRAlbumsPane::onFolderOpened(const ZRExploreKey& key) {
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return;
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = service->readCopy(key, kExploreReadItemOnly, item);
  logEvent(result, __LINE__);
  const ExploreItemType type = item != nullptr ? item->type() : kExploreItemTypeUnknown;
  if (type == kExploreItemTypeSmartAlbum)
    selectSmartAlbum(item->name(), false);
  else if (type == kExploreItemTypeAlbum)
    selectAlbumNoEmit(key);
  else
    clearSelection();
  if (item != nullptr) item->Release();
}

// Repeats the selection signal so that the view searches again with the changed criteria. A smart
// album that is not selected needs nothing, as its criteria are handed over when it is clicked.
void BRAlbumsPane::smartAlbumChanged(ZRExploreSearchParams* params) {
  for (QListWidgetItem* row : albumsList()->selectedItems()) {
    if (mSmartAlbumItems.value(row, nullptr) == params) {
      emit smartAlbumSelectionChanged(params);
      return;
    }
  }
}

// ---- Publishing -------------------------------------------------------------------------------------

void BRAlbumsPane::onPublishItemClicked(const QModelIndex&, QPoint position) {
  QListWidgetItem* item = albumsList()->itemAt(position);
  if (item == nullptr) return;
  auto* row = asRow(item);
  const BRAlbumsPublishHooks& hooks = BRAlbumsPublishHooks::hooks();
  // A missing allowPublish hook counts as a refusal, whereas the hooks tested after it are skipped
  // when missing.
  if (!hooks.allowPublish || !hooks.allowPublish()) {
    if (hooks.warnOperationCanNotBeDone) hooks.warnOperationCanNotBeDone();
    return;
  }
  if (hooks.configureIfNotAuthorized && !hooks.configureIfNotAuthorized()) return;
  // Being unreachable only brings a warning; the command is still pushed.
  if (hooks.isReachable && !hooks.isReachable() && hooks.warnNotReachableWillCompleteLater)
    hooks.warnNotReachableWillCompleteLater();
  // The command gets the row's explore ID and not its pointer, because refreshAlbums replaces the
  // rows while the command may wait on the undo stack. The target state is fixed now, as the
  // opposite of what the row shows.
  mServices.browse().pushUndoAction(new BRUndoCmdPublishAlbum(mServices, this, row->exploreID(), !row->isPublished()));
}

// The hook stores the state first and the row changes only if that succeeds, so after an error the
// row still shows the old state.
int32_t BRAlbumsPane::setAlbumPublishState(const QString& exploreId, bool published) {
  BRAlbumListItem* row = widgetFromExploreID(exploreId);
  if (row == nullptr || row->itemType() == BRAlbumListItem::kItemTypeNone) return kZRNotFoundErr;
  const BRAlbumsPublishHooks& hooks = BRAlbumsPublishHooks::hooks();
  if (!hooks.updatePublishState) return kZRObjectNotObtainedErr;
  const int32_t result = hooks.updatePublishState(exploreId, row->itemType(), published);
  if (result != 0) {
    logEvent(result, __LINE__);
    return result;
  }
  row->setPaused(false);
  row->setPublished(published);
  return 0;
}

// Applies one publish message to the published rows; others are passed over. The timer starts only
// if at least one row began its animation, so a list without published albums does not tick. Code
// 2 ends the animation on the rows and stops the timer they share.
void BRAlbumsPane::onPublishMsg(int32_t code) {
  BRDragDropListWidget* list = albumsList();
  bool began = false;
  const BRAlbumsPublishHooks& hooks = BRAlbumsPublishHooks::hooks();
  for (int i = 0; i < list->count(); ++i) {
    auto* row = asRow(list->item(i));
    if (!row->isPublished()) continue;
    switch (code) {
      case 1:
        row->animateBegin();
        began = true;
        break;
      case 2:
        row->animateEnd();
        break;
      case 3:
        row->setPaused(true);
        break;
      case 4:
        row->setPaused(false);
        break;
      case 5: {
        bool published = false;
        // The state is taken over only when the hook reports success; otherwise the row keeps the
        // mark it has.
        if (hooks.readPublishState && hooks.readPublishState(row->exploreID(), row->itemType(), published) == 0)
          row->setPublished(published);
        break;
      }
      default:
        break;
    }
  }
  if (code == 2 && mAnimationTimer->isActive())
    mAnimationTimer->stop();
  else if (began && !mAnimationTimer->isActive())
    mAnimationTimer->start(100);
}

// One timer drives all rows, one step each 100 ms, which keeps badges that began together in step.
void BRAlbumsPane::onTimer() {
  BRDragDropListWidget* list = albumsList();
  for (int i = 0; i < list->count(); ++i) {
    auto* row = asRow(list->item(i));
    if (row->isPublished()) row->animateNext();
  }
}

// ---- Size and expansion -------------------------------------------------------------------------------

void BRAlbumsPane::onVisibleRowCountChanged(int rows) {
  // No rows is a size too: the list of a deleted last album shrinks away instead of keeping
  // a blank row.
  if (rows < 0) return;
  BRDragDropListWidget* list = albumsList();
  if (list->count() > 0) mRowHeight = list->sizeHintForRow(0);
  // The list's frame takes its part of the height: without it the last row is cut short,
  // and selecting it scrolls the list by a row, out of sight of the first.
  const QMargins margins = list->contentsMargins();
  // With no rows the frame is left out as well, so the wanted height is 0 and the list can shrink
  // away entirely.
  const int frame = rows > 0 ? margins.top() + margins.bottom() : 0;
  // The call takes a difference, not a height. Three rows of 20 with margins of 1 and 1 need 62; a
  // list 40 high then grows by 22. With no rows the same list gets -40.
  autoResizeHeightIncrement(rows * mRowHeight + frame - list->height());
}

// Before activation the list has not been filled, so sizing is left to refreshAlbums. The
// controller is told of the change in either case.
void BRAlbumsPane::onExpandedChanged(bool expanded) {
  if (expanded && mActive) emit visibleRowCountChanged(albumsList()->count());
  if (mController != nullptr) mController->setAlbumsPaneExpanded(expanded);
}
