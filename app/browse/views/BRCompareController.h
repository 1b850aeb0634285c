// BRCompareController: the browse module's compare view: up to 15 photos of the grid's
// selection side by side, each loaded progressively (the preview service's thumbnail, then
// the file's embedded preview, then a document of 50 % or better, on request the photo at
// 100 %), each drawn through a stack of its own with the photo's settings. The controller
// keeps the photos as items, asks the preview service (client "CV1", an id of its own),
// builds stacks on its load thread, keeps documents in its own document cache and hands a
// copy of its items to the view controller, which lays them out and draws them.
//
// Members, activation, selection, settings and edits are in BRCompareController.cpp; the
// title, zoom, input and the label controls in BRCompareControllerDisplay.cpp; the load
// road in BRCompareControllerLoad.cpp.
//
// Threads: the main thread runs activation, timers, commands and widgets; the preview
// service's threads run the completions of requests and previewError; the load thread runs
// the completions of stack builds. The main lock (recursive) guards the items, every load
// step and the copy handed to the view; the command lock only the command list (taken
// inside the main lock), the embedded-preview lock only its map (inside the main lock),
// the release lock only the stacks waiting for the main thread. A completion looks its
// item up by key under the main lock, so a result for a photo no longer compared finds
// nothing and is dropped.
#pragma once

#include "BRDetailViewCmdQueue.h"

#include "BRCompareViewItems.h"
#include "BRCompareViewIterator.h"
#include "BRDetailViewCache.h"
#include "BRServices.h"

#include <ZRQtPreview/IPreviewSvcListener.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtLog.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRImageTypes.h>

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class BRCompareViewController;
class BRCompareViewLoadCmd;
class BRController;
class BRPeriodicChange;
class HBXHost;
class HBXRunInfo;
class IZRSelection;
class PCStackCtrlr;
class QKeyEvent;
class QMouseEvent;
class ZRConfig;
class ZRExploreService;
class ZRNDPresetWrapper;
class ZRPreviewSvc;
class ZRPreviewSvcRunnable;

class BRCompareController : public QObject, public IPreviewSvcListener {
  Q_OBJECT

 public:
  // The queued loads (BRDetailViewCmdQueue.h), named as the controller's own.
  using BRDetailViewCmd = ::BRDetailViewCmd;
  using BRDetailViewCmdRec = ::BRDetailViewCmdRec;
  using enum ::BRDetailViewCmd;

  static constexpr int kMaxPhotos = 15;
  static constexpr int kReleaseIntervalMs = 500;
  static constexpr int kDispatchIntervalMs = 10;
  static constexpr int kSelectionQuietMs = 250;
  static const char* const kCompareViewID;  // "CV1"

  BRCompareController(const BRServices& services, BRController* controller);
  ~BRCompareController() override;
  void shutdown();
  void loadConfig(ZRConfig* config);

  HBXHost* host() const { return mHost; }
  BRController* browseController() const { return mController; }

  // ---- Activation ---------------------------------------------------------------------------
  void activate();
  void activate(HBXRunInfo& info);
  void deactivate();
  void deactivate(HBXRunInfo& info);
  bool isActive() const { return mActive.load(); }
  int32_t unload();
  int32_t clear();

  // ---- Selection -----------------------------------------------------------------------------
  void setupSelection();
  bool findStartingSelection();
  bool canChangeSelection(int delta);
  void showMaxCompareViewPhotosReachedDialog();
  void selectionDidChange();
  int32_t selectionChange();
  void deselectMostSelectedItem();
  bool viewedItemsChanged();
  bool hasKey(const ZRExploreKey& key) const;
  ZRExploreKey currentPhoto() const;
  BRCompareViewController* viewController() const { return mViewController; }
  int32_t updateCompareViewItems();
  BRCompareViewIterator* iterator() const { return mIterator.get(); }

  // ---- Settings, orientation and edits -----------------------------------------------------
  int32_t loadPhotoSettings(const ZRExploreKey& key, ZRNDPresetWrapper*& out);
  int32_t reloadSettings(const ZRExploreKey& key);
  void invalidatePhotoSettings(const ZRExploreKey& key);
  int32_t updateOrientation(const ZRExploreKey& key, int32_t from, int32_t to);
  int32_t photoChanged(const ZRExploreKey& key, __ZRImage* image, __ZRColorProfile* profile, bool settingsBurned,
                       const ZRRect& bounds);
  void removeCacheEntry(const ZRExploreKey& key);
  void removeCacheStackCtrlr(const ZRExploreKey& key);
  // The photo's file changed on disk: its cached documents go, and a photo the view shows
  // is read again.
  int32_t fileChanged(const ZRExploreKey& key);
  bool isFastPreviewMode() const;

  // ---- Display (BRCompareControllerDisplay.cpp) --------------------------------------------
  QString titleString() const;
  void zoomWasUpdated();
  void enableClippingMask(bool) {}
  void setZoomCursor();
  void setPanCursor();
  void setArrowCursor();
  int32_t loadMetadataItem(BRCompareViewItem* item);
  void updateMetadata();
  void updateColorButton(const QString& label);

  // ---- The load road (BRCompareControllerLoad.cpp) -----------------------------------------
  int32_t loadItem(BRCompareViewItem* item, bool logIt);
  // `code`: for kCmdLoadUnavailable, the reader's failure (0 when not known).
  void queueCommand(BRDetailViewCmd cmd, const ZRExploreKey& key, bool zoomToActual, bool rebuild, int32_t code = 0);
  QList<BRDetailViewCmdRec> queuedCommands() const;
  void previewReady(const ZRPreviewSvcInfo& info) override;
  void previewError(const ZRPreviewSvcInfo& info) override;

  // ---- What it holds (tests) ---------------------------------------------------------------
  BRDetailViewCache* cache() const { return mCache; }
  BRCompareViewLoadCmd* loadThread() const { return mLoadThread; }
  int32_t clientID() const { return mClientID; }
  int32_t itemCount() const;
  BRCompareViewItem* item(const ZRExploreKey& key) const;  // lent; under the main lock
  int pendingReleaseCount() const;
  int32_t previewMode() const { return mPreviewMode.load(); }

 public slots:
  void onZoomChanged(float mag);
  void zoomInAtCenter();
  void zoomOutAtCenter();
  void zoomFit();
  void zoomActualPixels();
  void zoomMag(float mag);
  void onKeyPress(QKeyEvent* event);
  void onKeyRelease(QKeyEvent* event);
  void onMousePress(QMouseEvent* event);
  void onMouseRelease(QMouseEvent* event);
  void onMouseDoubleClick(QMouseEvent* event);
  void onFilmstripViewItemsInitialized(int count);
  void dispatchCommands();
  void releaseStackControllers();
  void onPreviewModeChanged(int mode);

 signals:
  void titleChanged(QString title);
  void rightClick(QPoint position);

 private slots:
  void onReload();
  void onRatingChanged(int rating);
  void onLikeDislikeStateChanged(int state);
  void onColorButtonPressed();

 private:
  void activateCommon();
  void deactivateCommon();
  void log(const QString& text) const;
  void releaseLater(PCStackCtrlr* stack);
  QList<ZRExploreKey> sortedSelection() const;
  ZRExploreKey mostSelectedOfSelection() const;
  bool isContainer(const ZRExploreKey& key) const;
  int32_t orientationInfo(const ZRExploreKey& key, int32_t& orientation, ZRSize& size);
  void loadOrientationInfo(BRCompareViewItem* item);
  bool orientationInfoSame(BRCompareViewItem* item);
  void saveColorLabel(const QString& label);

  // The load road.
  int32_t loadCachedItem(BRCompareViewItem* item);
  int32_t loadThumbnailItem(BRCompareViewItem* item, bool zoomToActual, bool& found);
  int32_t loadEmbeddedJpegItem(BRCompareViewItem* item, bool& found);
  int32_t loadSizedItem(BRCompareViewItem* item, int kind);
  int32_t load50PercentOrBetterItem(BRCompareViewItem* item);
  int32_t loadFitItem(BRCompareViewItem* item);
  int32_t loadActualPixels(BRCompareViewItem* item);
  void scheduleDisplay(ZRPreviewSvcRunnable* runnable);
  void sizedLoaded(ZRPreviewSvcRunnable* runnable, bool fullSize);
  int32_t rebuildCachedItem(BRCompareViewItem* item);
  int32_t calcDocBounds(BRCompareViewItem* item, __ZRDoc* doc);
  int32_t cancelItemLoad(BRCompareViewItem* item);
  void cancelEmbeddedJpegs(const QList<ZRExploreKey>& keep);
  void onLoadPreview(BRCompareViewItem* item, bool zoomToActual, bool rebuild);
  int32_t loadCachedEntryIntoPreviewer(BRCompareViewItem* item, bool zoomToActual, bool rebuild);
  void onLoadUnavailableItem(BRCompareViewItem* item, int32_t code);
  int32_t loadZRImageIntoPreviewer(BRCompareViewItem* item, __ZRImage* image, __ZRColorProfile* profile);

  const BRServices mServices;
  BRController* mController;
  HBXHost* mHost = nullptr;
  ZRPreviewSvc* mPreviewSvc = nullptr;     // one reference
  ZRExploreService* mCatalogue = nullptr;  // one reference
  QPointer<ZRCoreView> mCoreView;
  BRDetailViewCache* mCache = nullptr;     // one reference
  std::atomic<bool> mActive{false};
  std::atomic<int32_t> mTokens{0};
  BRCompareViewLoadCmd* mLoadThread = nullptr;  // owned
  QTimer mReloadTimer;
  __ZRImage* mUnavailable = nullptr;       // retained
  // Thumbnails carry display values without a profile of their own: sRGB (retained).
  __ZRColorProfile* mSRGB = nullptr;
  // The profile a picture's values are in (lent): the one it carries (the preview service's
  // pictures of a photo in a wider space keep it), else sRGB.
  __ZRColorProfile* shownProfile(__ZRImage* picture) const {
    __ZRColorProfile* carried = picture != nullptr ? ZRImageGetColorProfile(picture) : nullptr;
    return ZRColorProfileIsValid(carried) ? carried : mSRGB;
  }
  QPointer<QWidget> mColorButton;
  std::atomic<int32_t> mPreviewMode{1};
  ZRQtLog::LogParams mLog;
  int32_t mClientID = -1;

  mutable QMutex mReleaseMutex;            // guards mReleaseList
  QList<PCStackCtrlr*> mReleaseList;
  QTimer mReleaseTimer;
  mutable QMutex mEmbeddedMutex;           // guards mEmbeddedJobs
  QHash<ZRExploreKey, int32_t> mEmbeddedJobs;
  mutable std::recursive_mutex mMainLock;       // guards mItems and every load step
  BRPeriodicChange* mSelectionNotifier = nullptr;  // a child
  BRDetailViewCmdQueue mCommands;
  QTimer mDispatchTimer;
  int32_t mPhotoCount = 0;
  BRCompareViewItems* mItems = nullptr;    // one reference
  BRCompareViewController* mViewController = nullptr;  // one reference
  std::unique_ptr<BRCompareViewIterator> mIterator;
  IZRSelection* mSelection = nullptr;      // one reference while active
  IBRCompareViewIteratorToControllerCallbacks mCallbacks;
  QList<QMetaObject::Connection> mActiveConnections;
  bool mShutDown = false;
};
