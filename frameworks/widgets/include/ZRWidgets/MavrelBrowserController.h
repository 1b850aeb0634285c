// MavrelBrowserController: the controller of a browser grid. It shows the keys of a model
// (MavrelCommonObjectModel) as cells (BrowserItem) on a graphics scene in a
// MavrelGraphicsView, and keeps:
//
// - the layout: the column count asked for, the columns the view's width allows (never
//   cells narrower than kMinimumCellWidth), the cell size, rows and the scene's extent;
//   only the cells near the visible part of the grid exist as items;
// - the keys shown, in display order, and the selection: the selected keys, the most
//   selected one (the current item) and the anchor of shift-clicks (the last selected);
// - per model a page (MavrelBrowserPageInfo): the container shown, its rows, the child
//   last opened from each container, and the page's selection object;
// - the jump items: the containers opened in this browser, for breadcrumbs and going back;
// - item updates asked from any thread, run on the main thread.
//
// Selection changes. Every change of the selection that the user or a caller asks for
// (clicks, keys, select all, the setters, selections changed through IZRSelection) is
// first put to the selection-change policy when one is set: the policy gets the change in
// the number of selected keys and may refuse it, and a refused change changes nothing.
// Keys that leave the grid leave the selection without asking: that is no change anyone
// asked for. Setters named "NoEmit" do not signal browseItemSelectionChanged; all others
// signal once per change.
//
// Deriving. Kinds of browsers (the browse grid, the preset and layers browsers) override
// the virtual operations; the base answers each as a plain browser of its model does.
//
// Reference counted; its holder releases it (or its QObject parent deletes it). Main
// thread, except scheduleBrowserItemUpdate, browserItemUpdate and
// scheduleBrowserItemMetaDataUpdate, which may be called from any thread.
#pragma once

#include <ZRWidgets/BItemMetadataParams.h>
#include <ZRWidgets/EZRSelectionState.h>
#include <ZRWidgets/MavrelBrowserCellStyle.h>
#include <ZRWidgets/MavrelFileOpMsg.h>
#include <ZRWidgets/MavrelGraphicsView.h>
#include <ZRWidgets/ZRSelectionKeyStatePair.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathFilter.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>

class BrowserItem;
class IZRSelection;
class MavrelBrowserItemEditHandler;
class MavrelBrowserMetadataDelegate;
class MavrelCommonObjectModel;
class QDropEvent;
class QGraphicsScene;
class QKeyEvent;

// A result code of the widget set's operations (0 success).
typedef int32_t ZRErrorStatus;

// What a browser remembers per model.
struct MavrelBrowserPageInfo {
  ZRExploreKey containerKey;                       // the container the page shows
  int32_t rows = 0;                                // rows of the page's grid
  QHash<ZRExploreKey, ZRExploreKey> childOpened;   // container -> child last opened from it
  QPointer<MavrelCommonObjectModel> model;         // lent
  IZRSelection* selection = nullptr;               // the page's selection object (retained)
};

// One breadcrumb: a container opened in the browser and its caption.
struct MavrelJumpItem {
  ZRExploreKey key;
  QString label;
};

class ZRWIDGETS_EXPORT MavrelBrowserController : public QObject, public CBaseCore {
  Q_OBJECT

 public:
  // Modes: a browser of columns chosen by a column mode (the layers and preset browsers),
  // or a grid whose columns the user chooses (the browse grid). Both lay out the same way.
  enum : int32_t { kModeColumns = 1, kModeGrid = 2 };
  // Cells are never laid out narrower than this (the column count gives way).
  static constexpr int32_t kMinimumCellWidth = 64;
  // Inner margin of a cell around its picture, and the caption's height below it.
  static constexpr int32_t kCellMargin = 4;

  // The view (lent) shows this controller's scene; the model (lent) gives the items.
  MavrelBrowserController(int32_t mode, int32_t columns, MavrelGraphicsView* view, MavrelCommonObjectModel* model,
                          QObject* parent = nullptr);
  ~MavrelBrowserController() override;

  int32_t mode() const { return mMode; }
  MavrelGraphicsView* view() const { return mView; }
  QGraphicsScene* scene() const { return mScene; }
  MavrelCommonObjectModel* model() const;
  // Shows another model's page (made on first use); the keys are the page's container's.
  void setModel(MavrelCommonObjectModel* model);
  MavrelBrowserPageInfo& pageInfo();
  MavrelBrowserPageInfo* pageInfo(int32_t modelID);
  // The selection object kept in the page of the model (retained; the old one released).
  void setPageSelection(int32_t modelID, IZRSelection* selection);
  void setLogLevel(int32_t level) { mLogLevel = level; }
  int32_t logLevel() const { return mLogLevel; }

  // ---- Layout ------------------------------------------------------------------------
  int32_t numColumns() const { return mColumns; }           // columns laid out
  int32_t requestedColumns() const { return mRequestedColumns; }
  int32_t numRows() const { return mRows; }
  QSize cellSize() const { return mCellSize; }
  QSize thumbnailSize() const;
  // The number of cells the view shows at once (whole rows, a partly shown row counted).
  int32_t visibleCellCount() const;
  // Columns, rows and cell size from the view's width and the columns asked for.
  void computeRowCols();
  void resetScrollBarValue();
  // Lays the grid out again (items kept); `resetScrollBar` scrolls to the top first.
  void updateGrid(bool resetScrollBar);
  // Makes every item anew from the key list and lays out, then lets the subclass restore
  // what the user looked at (ensureVisibleAfterReinit); signals itemsInitialized.
  void reinitGrid();
  // reinitGrid from the event loop (once for any number of calls before it runs).
  void scheduleReinitGrid();
  // Whether the grid is being re-initialised (read by ensureVisibleAfterReinit).
  bool needsReinitVisibility() const { return mReinitializing; }
  bool isUpdatingPositions() const { return mUpdatingPositions; }
  // False while the grid scrolls fast (then items are configured without metadata).
  bool slowScrolling() const { return !mFastScrolling; }
  bool isActive() const { return mActive; }

  void setAlwaysShowFilename(bool show);
  bool alwaysShowFilename() const { return mAlwaysShowFilename; }
  void setShowCellIdentifier(bool show);
  bool showCellIdentifier() const { return mShowCellIdentifier; }
  MavrelBrowserCellStyle cellStyle() const { return mCellStyle; }
  // Keys whose path lies in the folder are never shown (empty: none excluded).
  void setExcludedPath(const ZRQtPath& path);
  const ZRQtPath& excludedPath() const { return mExcludedPath; }
  // Files the filter leaves out are never shown (containers always are).
  void setFilter(const ZRQtPathFilter& filter);
  void clearFilter();

  // ---- Keys ----------------------------------------------------------------------------
  // The keys to show, in display order: excluded and filtered keys and duplicates are
  // left out; selected keys that are no longer shown leave the selection.
  void setGridKeysList(const QList<ZRExploreKey>& keys);
  const QList<ZRExploreKey>& keys() const { return mKeys; }
  QList<ZRExploreKey> gridKeysCopy() const { return mKeys; }
  QList<ZRExploreKey> sortedKeys() const { return mKeys; }
  int32_t gridKeysCount() const { return mKeys.size(); }
  bool gridKeysEmpty() const { return mKeys.isEmpty(); }
  bool gridKeysContains(const ZRExploreKey& key) const { return mIndexOf.contains(key); }
  // The keys shown, or with `selectedOnly` the selected ones, in display order.
  QList<ZRExploreKey> getCurrentKeyList(bool selectedOnly) const;
  ZRExploreKey firstKey() const;
  ZRExploreKey firstPhotoKey() const;
  // The key's position in display order; -1 when not shown.
  int32_t getGridItemPosition(const ZRExploreKey& key) const { return mIndexOf.value(key, -1); }
  // The item under a point of the view's viewport; null when none.
  BrowserItem* getItemAtPosition(const QPoint& viewportPoint) const;
  // The item of the key when it exists (only cells near the visible part have items).
  BrowserItem* getBrowserItemByID(const ZRExploreKey& key) const { return mItems.value(key); }
  const QHash<ZRExploreKey, BrowserItem*>& items() const { return mItems; }
  // The keys whose cells are at least partly in view, in display order.
  QList<ZRExploreKey> visibleKeys() const;
  ZRQtPath getObjectPathByKey(const ZRExploreKey& key) const;
  bool isContainer(const ZRExploreKey& key) const;
  // Whether any key shown has the key as its parent.
  bool doesGridContainItemsInParent(const ZRExploreKey& key) const;
  // The current item: the most selected key (invalid when nothing is selected).
  ZRExploreKey getCurrentItemKey() const { return mMostSelected; }
  // The container the current page shows (invalid at the model's root).
  ZRExploreKey getCurrentContainer() const;

  // ---- Selection -----------------------------------------------------------------------
  // Asked before each selection change with the change in the number of selected keys;
  // false refuses the change. An empty function removes the policy.
  void setSelectionChangePolicy(std::function<bool(int)> policy);
  QList<ZRExploreKey> selectionKeys() const;                  // display order
  void selectionKeys(ZRExploreKey& mostSelected, QList<ZRExploreKey>& keys) const;
  QList<ZRExploreKey> sortedSelectionKeys() const;            // display order
  QList<ZRExploreKey> supportedSelectionKeys() const;         // selected non-containers
  QList<ZRExploreKey> supportedSelection() const { return supportedSelectionKeys(); }
  int32_t supportedCount() const;                             // non-containers shown
  int32_t browserSelectionCount() const { return mSelected.size(); }
  bool isSelected(const ZRExploreKey& key) const { return mSelected.contains(key); }
  ZRExploreKey mostSelectedKey() const { return mMostSelected; }
  ZRExploreKey lastSelectedKey() const { return mLastSelected; }
  void clearLastSelectedKey() { mLastSelected.clear(); }
  QList<ZRQtPath> selectedPaths() const;
  // Every selected key with its state (2 for the most selected), in display order.
  ZRSelectionKeyStatePairList getBrowserSelection() const;
  EZRSelectionState selectionState(const ZRExploreKey& key) const;

  // Each returns whether the change was made (false: refused by the policy, or nothing
  // to do for a key that is not shown).
  bool setBrowserItemSelectedByKey(const ZRExploreKey& key, EZRSelectionState state);
  bool setBrowserItemSelectedByKey(const QList<ZRExploreKey>& keys, EZRSelectionState state);
  bool setBrowserItemSelectedByKeyNoEmit(const ZRExploreKey& key, EZRSelectionState state);
  // Selects (or deselects) the keys of the paths; with `clearFirst` the rest is deselected.
  bool setBrowserItemsSelectedByPath(const QStringList& paths, EZRSelectionState state, bool clearFirst);
  bool removeBrowserItemSelectionByKeyNoEmit(const ZRExploreKey& key);
  bool clearBrowserItemSelection();
  bool clearBrowserItemSelectionNoEmit();
  bool selectAll();
  bool selectNone() { return clearBrowserItemSelection(); }
  // Applies a selection change given as pairs (IZRSelection's road); 0, 1007 refused.
  int32_t applySelectionChanges(const ZRSelectionKeyStatePairList& changes);
  // The selection moves off the keys about to leave: to the first key after the last of
  // them that stays, else to the last key before the first of them, else to nothing.
  bool advanceSelectionAfterItemRemoval(const QList<ZRExploreKey>& keys);
  // The selectable keys before and after the most selected one; invalid at the ends.
  ZRExploreKey previousSelectableItem() const;
  ZRExploreKey nextSelectableItem() const;

  // What a click on an item does (the items call these; so may tests): a plain click
  // selects the key alone, Control toggles it, Shift selects the range from the anchor;
  // the key becomes the most selected and, without Shift, the anchor.
  void handleItemClick(const ZRExploreKey& key, Qt::KeyboardModifiers modifiers);
  void handleItemDoubleClick(const ZRExploreKey& key);
  // A right click selects the key alone unless it is selected, then signals.
  void handleItemRightClick(const ZRExploreKey& key, const QPoint& screenPosition);
  // Starts dragging the selection (files as "text/uri-list", keys as "application/explore").
  void startDrag(const ZRExploreKey& key);
  // Return and Enter: as a double click on the most selected key. A double click on a
  // container opens it in a browser of columns; a grid signals doubleClickPreviewSignal
  // for every key and leaves opening containers to its owner.
  void handleOpenAction();
  // The arrow keys: the most selected key moves one cell (Up and Down one row; Down from
  // above the gap of a short last row goes to the last key); with `extend` the selection
  // runs from the anchor to it. Each returns whether the selection changed.
  virtual bool handleLeftArrowKeyDown(bool extend);
  virtual bool handleRightArrowKeyDown(bool extend);
  virtual bool handleUpArrowKeyDown(bool extend);
  virtual bool handleDownArrowKeyDown(bool extend);
  // Restarts the key-repeat timer when it runs (keys held down defer item work).
  void restartKeyTimer();
  bool keyTimerActive() const;

  // ---- Jump items ----------------------------------------------------------------------
  void addJumpItem(const ZRExploreKey& key, const QString& label);
  void replaceLastJumpItem(const ZRExploreKey& key, const QString& label);
  const QList<MavrelJumpItem>& jumpItems() const { return mJumpItems; }
  // Goes back to the jump item at the index: later items are dropped and its container
  // is shown again.
  ZRErrorStatus jumpToJumpItem(int32_t index);
  void clearNavHistory();

  // ---- Items ---------------------------------------------------------------------------
  // The key's item takes its picture again (from the event loop; any thread).
  void browserItemUpdate(const ZRExploreKey& key);
  // The key's item takes its metadata again (from the event loop; any thread).
  void scheduleBrowserItemMetaDataUpdate(const ZRExploreKey& key);
  void scheduleUpdateControlVisibility(const ZRExploreKey& key);
  // The key's item takes its metadata again now.
  void updateItemMetaData(const ZRExploreKey& key);
  void setEditHandler(MavrelBrowserItemEditHandler* handler);
  MavrelBrowserItemEditHandler* editHandler() const { return mEditHandler; }
  void setMetadataDelegate(MavrelBrowserMetadataDelegate* delegate);
  MavrelBrowserMetadataDelegate* metadataDelegate() const { return mMetadataDelegate; }
  // A resized thumbnail of the key is ready (the callback a browser cache feeding this
  // browser is given): dropped when its serial is below the model's current serial for
  // the key, else the item takes it.
  void onResizeReady(const ZRExploreKey& key, int32_t serial);

  // ---- The virtual operations ------------------------------------------------------------
  virtual void setCellStyle(MavrelBrowserCellStyle style);
  virtual int32_t updatePreviewCacheHints(bool increment);
  virtual void finishItemInit(BrowserItem* item, const ZRExploreKey& key);
  virtual void loadMetadataOptions();
  virtual void ensureVisibleAfterReinit(bool force, bool preflight);
  // The item of the old key now stands for the new key (selection and history follow);
  // with `renameInModel` the model renames it first. 1016 when the grid lacks the old key.
  virtual int32_t rename(const ZRExploreKey& oldKey, const ZRExploreKey& newKey, bool renameInModel);
  // Columns asked for (at least 1).
  virtual void setNumColumns(int32_t columns);
  // Takes the keys off the grid; when that leaves nothing selected of what was, the
  // selection advances past them.
  virtual void removeKeysFromView(const QList<ZRExploreKey>& keys);
  virtual void scheduleBrowserItemUpdate(const ZRExploreKey& key);
  virtual void activate();
  virtual void deactivate();

 public slots:
  virtual void keyPressed(QKeyEvent* event);
  // Lists the current page's container (the model's root key when none) through the
  // model and shows it. 0, or the model's code (then currentPathInvalid is signalled).
  virtual ZRErrorStatus performSearch();
  virtual void onBrowserItemUpdate(const ZRExploreKey& key);

 public:
  virtual void setBrowserItemMetaData(BrowserItem* item);
  virtual bool canUpdateModel(int32_t pageID);
  virtual void computeGridExtents();
  virtual void updatePositions(bool resized);
  virtual void configureBrowserItem(BrowserItem* item);
  virtual void updateItemState();

 public slots:
  virtual void scrollBarMovedSelf(int value);

 public:
  virtual void rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey);

 public slots:
  virtual void urlsDroppedSlot(QDropEvent* event);
  virtual void postScrollingSlot();

 public:
  virtual void openContainer(const ZRExploreKey& key);
  virtual QList<ZRExploreKey> getChildKeys(const ZRExploreKey& key);
  // Scrolls as little as needed to show the key's cell whole.
  virtual void ensureItemVisible(const ZRExploreKey& key);
  // The selection becomes exactly the keys (the first one most selected).
  virtual bool clearAndSetBrowserSelection(const QList<ZRExploreKey>& keys);
  virtual bool clearAndSetBrowserSelection(const ZRSelectionKeyStatePairList& pairs);

  // The view's size changed (the view calls this).
  void viewResized();

 public slots:
  // The page of the model with the id is listed again when the model follows the page's
  // container (canUpdateModel).
  void modelUpdatedSlot(int modelID);

 signals:
  void doubleClickPreviewSignal(const ZRExploreKey& key);
  void activateItemSignal(const ZRExploreKey& key);
  void currentPathInvalid(const ZRQtPath& path);
  void rightClickSignal(const QPoint& screenPosition);
  void itemsInitialized();
  void browseItemSelectionChanged();
  void browserDropSignal(const MavrelFileOpMsg& message);
  void folderOpenedSignal(const ZRQtPath& path);
  void jumpItemsChanged();

 protected:
  // Sets the selection to exactly `selected` with `most` current and `anchor` as the
  // shift-click anchor, asking the policy first when `ask` (see the class comment).
  bool changeSelection(QSet<ZRExploreKey> selected, ZRExploreKey most, ZRExploreKey anchor, bool emitSignal,
                       bool ask = true);
  // Selects the key alone (or extends from the anchor) after an arrow key, and scrolls to it.
  bool moveSelectionTo(int32_t index, bool extend);
  // Selects (state 1 or 2) or deselects (0) the keys shown among `keys`, after clearing
  // the selection first when asked; false when nothing changes for want of a shown key
  // (and no clearing was asked) or the policy refuses.
  bool markKeys(const QList<ZRExploreKey>& keys, EZRSelectionState state, bool clearFirst, bool emitSignal);
  QSet<ZRExploreKey> rangeFromAnchor(int32_t index) const;
  void applySelectionToItems();
  QRect cellRect(int32_t index) const;

 private:
  // Adds the key to one of the pending sets (under the lock) and asks for one run.
  void schedulePending(QSet<ZRExploreKey>& pending, const ZRExploreKey& key);
  void runPendingUpdates();
  void onScrollSettled();
  void setColumnsAndLayout();
  void layoutItems(bool rebuild);
  void deleteAllItems();
  // Takes an item off the scene and deletes it from the event loop.
  void retireItem(BrowserItem* item);
  void rebuildIndex();
  bool isExcluded(const ZRExploreKey& key) const;
  void rekeyHistory(const ZRExploreKey& oldKey, const ZRExploreKey& newKey);

  const int32_t mMode;
  int32_t mRequestedColumns;
  int32_t mColumns = 1;
  int32_t mRows = 0;
  QSize mCellSize;
  QPointer<MavrelGraphicsView> mView;
  QGraphicsScene* mScene;
  int32_t mCurrentPageID = 0;
  QHash<int32_t, MavrelBrowserPageInfo> mPages;
  int32_t mLogLevel = 0;

  QList<ZRExploreKey> mKeys;
  QHash<ZRExploreKey, int32_t> mIndexOf;
  QHash<ZRExploreKey, BrowserItem*> mItems;
  QList<QPointer<BrowserItem>> mRetired;  // off the scene, waiting for deletion

  QSet<ZRExploreKey> mSelected;
  ZRExploreKey mMostSelected;
  ZRExploreKey mLastSelected;
  std::function<bool(int)> mPolicy;

  QList<MavrelJumpItem> mJumpItems;
  MavrelBrowserItemEditHandler* mEditHandler = nullptr;
  MavrelBrowserMetadataDelegate* mMetadataDelegate = nullptr;
  MavrelBrowserCellStyle mCellStyle = kMavrelBrowserCellStyleNormal;
  bool mAlwaysShowFilename = false;
  bool mShowCellIdentifier = false;
  ZRQtPath mExcludedPath;
  ZRQtPathFilter mFilter;
  bool mHasFilter = false;

  QMutex mPendingLock;
  QSet<ZRExploreKey> mPendingImages;
  QSet<ZRExploreKey> mPendingMetadata;
  QSet<ZRExploreKey> mPendingControls;
  bool mPendingScheduled = false;
  QTimer mKeyTimer;
  QTimer mScrollSettleTimer;
  bool mFastScrolling = false;
  int32_t mLastScrollValue = 0;
  bool mReinitializing = false;
  bool mReinitScheduled = false;
  bool mUpdatingPositions = false;
  bool mActive = false;
};
