// BRGridController: the thumbnail grid of the browse module. It holds the catalogue result
// the grid shows (searches replace it; filters and sorts work inside it), decides when the
// grid is searched again, keeps the set of keys on screen, keeps the on-screen thumbnails
// first in the preview service's line, reacts to catalogue changes and re-keys items.
//
// Threads: the controller lives on the main thread. scheduleRefreshGridSignal,
// scheduleUpdateGrid and rekeySignal are connected queued, so they may be emitted from any
// thread. The current result is used only under the result lock (so other threads may read
// it); the visible keys only under their own lock. The two locks are never held together.
// The item mutex is held while the grid is re-laid and while one caption is redrawn.
#pragma once

#include "BRBrowsePreflightController.h"
#include "BRFilmstripLeader.h"
#include "BRModelAdaptor.h"
#include "BRServices.h"
#include "KLFilmstripSource.h"
#include "KLManagedTaskQueue.h"

#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelBrowserController.h>

#include <ZRQtStack/ZRCoreStackGeometry.h>

#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtExplore/ZRExploreSortParams.h>

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QReadWriteLock>
#include <QSet>
#include <QTimer>

#include <functional>

class BRController;
class ZRConfig;
class MavrelBrowserCache;
class ZRExploreBaseItem;
class ZRExploreResultView;
class ZRExploreSearchNode;
class ZRExploreSearchParams;
class ZRPreviewSvcEntry;
class ZRPreviewSvcInfo;

// The figures of the browse module's performance overlay.
struct BrowsePerformanceStats {
  int32_t cacheSize = 0;
  int32_t queueSize = 0;
  int64_t totalJobTime = 0;  // ns
  int32_t thumbnails = 0;
  int64_t thumbJobTime = 0;
  double avgThumbTime = 0;
  int64_t previewJobTime = 0;
  double avgPreviewTime = 0;
  int64_t compositeTime = 0;
  double avgCompositeTime = 0;
  int64_t reserved = 0;
  int32_t avgFourthTime = 0;
};

class BRGridController : public MavrelBrowserController, public KLFilmstripSource {
  Q_OBJECT

 public:
  // Starts a timer for the controller; tests put their own clock in place of QTimer::start.
  typedef std::function<void(QTimer& timer, int32_t milliseconds)> TimerStarter;

  BRGridController(const BRServices& services, BRController* controller, int32_t columns, MavrelGraphicsView* view,
                   BRModelAdaptor* model, QObject* parent = nullptr);
  ~BRGridController() override;

  BRModelAdaptor* modelAdaptor() const { return mModel; }
  // The leader the filmstrip follows (lent).
  BRFilmstripLeader* filmstripLeader() const override { return mFilmstripLeader; }
  void setTimerStarter(TimerStarter starter) { mStartTimer = std::move(starter); }
  const QTimer& refreshTimer() const { return mRefreshTimer; }
  // Reads the grid's debug switches of group "browse".
  void loadConfig(ZRConfig* config);
  // A double click on `key` as the grid's own items report one (doubleClickPreviewSignal):
  // the filmstrip's double click while the grid leads it.
  void emitDoubleClick(const ZRExploreKey& key) { emit doubleClickPreviewSignal(key); }
  int32_t loggingLevel() const { return mLoggingLevel; }
  int32_t previewMode() const { return mPreviewMode; }
  MavrelBrowserCache* browserCache() const { return mCache; }
  BRBrowsePreflightController& preflightController() { return mPreflight; }

  void activate() override;
  void deactivate() override;
  bool isActive() const { return mActive; }

  // ---- Refresh and layout ---------------------------------------------------------------------
  // Active: one search `delay` ms after the last request; inactive: the folder view is
  // rescanned on the next activation.
  int32_t scheduleRefreshGrid(int32_t delay);
  void resort() { reinitGrid(); }
  ZRExploreKey browseLocation() const;
  bool isKeyVisible(const ZRExploreKey& key) const;
  QSet<ZRExploreKey> visibleKeyCache() const;
  void updateVisibleKeyCache();
  // Another view covers the grid (the Photo or the Compare view): none of its cells counts
  // as in sight while it does, so the preview service and the grid's picture cache may let
  // their pictures go; uncovered, the cells in sight count again.
  void setCovered(bool covered);
  bool isCovered() const { return mCovered; }
  void ensureVisibleAfterReinit(bool force, bool preflight) override;
  int32_t rename(const ZRExploreKey& oldKey, const ZRExploreKey& newKey, bool renameInModel) override;
  void updateViewAfterRename(const ZRExploreKey& key);
  void scheduleRekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey);
  void rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) override;
  void onExploreServiceDataChanged(const ZRExploreServiceChange& change);
  void removeKeysFromView(const QList<ZRExploreKey>& keys) override;
  void scheduleBrowserItemUpdate(const ZRExploreKey& key) override;
  void onBrowserItemUpdate(const ZRExploreKey& key) override;
  bool canUpdateModel(int32_t pageID) override;
  int32_t photoChanged(const ZRExploreKey& key, int32_t what) {
    (void)key;
    (void)what;
    return 0;
  }

  // ---- Searches, filters, sorts ----------------------------------------------------------------
  int32_t search(const ZRExploreSearchParams& params, const ZRExploreSearchParams& filterParams,
                 ZRExploreResultView*& out);
  int32_t searchImpl(const ZRExploreSearchParams& params, ZRExploreResultView*& out);
  int32_t searchAdvanced(ZRExploreSearchNode* node, ZRExploreSearchNode* filterNode, ZRExploreResultView*& out);
  int32_t searchAdvancedImpl(ZRExploreSearchNode* node, ZRExploreResultView*& out);
  int32_t filter(const ZRExploreSearchParams& filterParams, ZRExploreResultView*& out);
  int32_t filterAdvanced(ZRExploreSearchNode* filterNode, ZRExploreResultView*& out);
  int32_t performSearch(const ZRExploreSearchParams& params, const ZRExploreSearchParams& filterParams);
  int32_t performSearchAdvanced(ZRExploreSearchNode* node, ZRExploreSearchNode* filterNode);
  void performFilter(const ZRExploreSearchParams& filterParams);
  void performFilterAdvanced(ZRExploreSearchNode* filterNode);
  void resetFilter();
  void performSearchWithDelay(const ZRExploreSearchParams& params, const ZRExploreSearchParams& filterParams,
                              int32_t delay);
  void performSearchAdvancedWithDelay(ZRExploreSearchNode* node, ZRExploreSearchNode* filterNode, int32_t delay);
  int32_t changeSortAndUpdateView(const ZRExploreSortParams& sort, bool wholeResult);
  void openContainer(const ZRExploreKey& key) override;
  QList<ZRExploreKey> getChildKeys(const ZRExploreKey& key) override;
  QList<ZRExploreKey> getKeysInCachedResults() const;
  bool resultContains(const ZRExploreKey& key) const;
  int32_t addResult(const ZRExploreBaseItem* item, bool resort);
  // Rows of a page of n keys in the columns: whole rows, a partly filled last row counted.
  static int32_t rowsForCount(int32_t count, int32_t columns);

  // ---- Previews ----------------------------------------------------------------------------
  void setCacheSize();
  void setNumColumns(int32_t columns) override;
  void updatePositions(bool resized) override;
  int32_t updatePreviewCacheHints(bool increment) override;
  int32_t removePreviewSvcCacheHints();
  void updateFromPreviewSvc(ZRPreviewSvcEntry* entry, const QString& previewName);
  int32_t onNewImageReady(const ZRPreviewSvcInfo& info);
  void onPreviewError(const ZRPreviewSvcInfo& info);
  void handleMissingPreview(const ZRExploreKey& key);
  int32_t invalidatePreview(const ZRExploreKey& key);
  // The most thumbnails preflighted, by the machine's memory in bytes.
  static int32_t calculateMaxNumberOfThumbsToPreview(int64_t physicalMemory);
  int32_t calculateMaxNumberOfThumbsToPreview() const;
  // Resized thumbnails kept: six screens of cells below 5 columns, three from 5 on.
  static int32_t cacheCapacityFor(int32_t columns, int32_t visibleCells);
  int32_t numberOfThumbsToPreview() const;
  void preflightPreviews();
  int32_t preflightAll();
  // The non-container keys a preflight of (first, count) collects, in grid order.
  QList<ZRExploreKey> preflightKeys(int32_t first, int32_t count) const;
  void preflightPreviewsNow(int32_t first, int32_t count);
  void startPostflightTimer();
  void stopLoadingPreviews();
  void suspendLoadingPreviews();
  void resumeLoadingPreviews();
  void nonShareableFileOpBegin();
  int32_t generatePerformanceStats(BrowsePerformanceStats& stats);
  // The browser cache says a resized thumbnail is ready.
  void onCacheResizeReady(const ZRExploreKey& key, int32_t serial);

  // ---- Items ---------------------------------------------------------------------------------
  // Square cells are reported to the host as a feature used.
  void setCellStyle(MavrelBrowserCellStyle style) override;
  // Fills the colour-label table: the six labels a user picks from (names, shortcuts,
  // icons, colours), then the colours of the alternate label names.
  void loadMetadataOptions() override;
  // Fills a colour-label popup's four containers afresh (the items' label menus).
  static BrowserItem::LabelOptionsCallback makeLabelPopupCallback();
  const QList<QPair<QString, QString>>& labelNames() const { return mLabelNames; }
  const QList<QKeySequence>& labelShortcuts() const { return mLabelShortcuts; }
  const QMap<QString, QColor>& labelColors() const { return mLabelColors; }
  void finishItemInit(BrowserItem* item, const ZRExploreKey& key) override;
  void configureBrowserItem(BrowserItem* item) override;
  // The item's badges from the photo's catalogue metadata, and the edit handler.
  void setBrowserItemMetaData(BrowserItem* item) override;
  void updateItemState() override;
  void updateCellText(BrowserItem* item);
  // A rating, label or like flag set on grid items: an undoable edit, after which the
  // photos leave the grid when they no longer meet its criteria. 0; 1001 when the browse
  // controller takes no edit.
  int32_t metadataEdit(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params);
  // A quarter turn of the photos (an empty list turns nothing).
  void rotateKeys(const QList<ZRExploreKey>& keys, ZRCoreRotateDirection direction);
  // A photo whose catalogue metadata changed leaves the grid when it no longer matches
  // the view's criteria. 0; 1063 without the catalogue service.
  int32_t updateBrowserItemFilter(const ZRExploreKey& key);
  // After a rating, label or like-flag edit of the keys: when the model's search node no
  // longer accepts the new values, the keys leave the grid.
  void updateBrowserItemsFilter(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params);
  void updateBrowserItemsFilter(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params,
                                ZRExploreSearchNode* node);

 signals:
  void toggleZoom();
  void scheduleRefreshGridSignal(int inDelay);
  void rekeySignal(const ZRExploreKey& inOldKey, const ZRExploreKey& inNewKey);
  void scheduleUpdateGrid(bool resetScrollBar);

 public slots:
  void onBrowserItemMetadataChanged(const ZRExploreKey& key, const BItemMetadataParams& params);
  void keyPressed(QKeyEvent* event) override;
  ZRErrorStatus performSearch() override;
  void onScheduleRefreshGrid(int inDelay);
  void onRekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey);
  void updateGridImpl(bool resetScrollBar);
  void onPreviewModeChanged(int mode);
  // The preferences' scroll-wheel choice (0 none, 1 preview zoom, 2 preview pan, 3 brush
  // size): kept, and the grid scrolls by the wheel whatever it is.
  void setScrollingControlsOption(int option);
  int scrollingControlsOption() const { return mScrollingControlsOption; }
  void onRefreshGridTimer();
  void startUpdateGridTimer(bool resetScrollBar);
  void postflightPreviews();
  void scrollBarMovedSelf(int value) override;
  void postScrollingSlot() override;

 private:
  int mScrollingControlsOption = 0;
  // Under the result lock for writing: the new result (retained) replaces the old one.
  void replaceResult(ZRExploreResultView* result);
  // Shows the result's keys (none: an empty grid), keeping the anchor item in view.
  void showResult(ZRExploreResultView* result);
  void startTimer(QTimer& timer, int32_t milliseconds);
  ZRExploreSortParams sortForThreads() const;
  // Tells the filmstrip that a photo's new preview is there (or on its way to the cache).
  void notifyFilmstripImageReady(const ZRExploreKey& key);

  QMutex mItemMutex;
  QTimer mPostflightTimer;
  QTimer mRefreshTimer;
  QMutex mRefreshMutex;
  QTimer mUpdateTimer;
  bool mPendingScrollReset = false;
  MavrelBrowserCache* mCache = nullptr;  // one reference
  const BRServices mServices;
  BRController* mController;             // borrowed
  QPointer<BRModelAdaptor> mModel;       // borrowed; the browse controller may let it go first
  ZRExploreResultView* mResult = nullptr;  // one reference; guarded by mResultLock
  mutable QReadWriteLock mResultLock;
  bool mActive = false;
  int32_t mLoggingLevel = 0;
  int32_t mPreviewMode = 1;
  mutable QReadWriteLock mVisibleLock;  // guards mVisibleKeys
  QSet<ZRExploreKey> mVisibleKeys;
  bool mCovered = false;  // main thread
  TimerStarter mStartTimer;
  BRBrowsePreflightController mPreflight;
  BRFilmstripLeader* mFilmstripLeader = nullptr;  // one reference, from construction
  // The colour-label table (loadMetadataOptions).
  QList<QPair<QString, QString>> mLabelNames;
  QList<QKeySequence> mLabelShortcuts;
  QList<QIcon> mLabelIcons;
  QMap<QString, QColor> mLabelColors;
  // The preflight workers, one after another in the order asked. Declared last, so that it
  // is stopped, and its workers are done, before what they borrow goes.
  KLManagedTaskQueue mPreflightQueue{"BRGridPreflight", 1};
};
