// BRDetailViewController: the browse module's detail view. One photo at a time, shown
// large in the browse core view, loaded progressively: the preview service's thumbnail (or
// the file's embedded one) at once, then a fit-size preview through the loader, then on
// request the whole photo at 100 %. Every picture that arrives is kept in the document
// cache; one without the photo's settings in its pixels is drawn through an adjustment
// stack built on the render thread, the others as plain pictures. The photos before and
// after are read ahead.
//
// The members and life cycle are in BRDetailViewController.cpp, what the user sees and
// touches (zoom, title, keys, rating and label widgets, orientation) in
// BRDetailViewControllerDisplay.cpp, the load road (load, the command queue, the loader's
// notices, caching and showing) in BRDetailViewControllerLoad.cpp.
//
// Threads: everything runs on the main thread except the loader's notices (error,
// notSupported, previewReady, lowResPreviewReady), which arrive on the preview service's
// threads: they touch only the cache (its own lock), the iterator (its read lock), the
// shown photo's key and size (mStateMutex) and the command queue (its own mutex); what
// they ask for is done by the 10 ms dispatch timer on the main thread. The load mutex is
// held for the whole of a cached load; while it is held (a modal progress window runs the
// event loop) the dispatch timer leaves the queue for later. The release mutex guards the
// stack controllers the cache let go of, released every 500 ms on the main thread.
#pragma once

#include "BRDetailViewCmdQueue.h"

#include "BRDetailViewCache.h"
#include "BRDetailViewLoader.h"
#include "BRDetailViewPreflightController.h"
#include "BRServices.h"

#include <ZRQtView/ZRCoreView.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtLog.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>

class BRController;
class BRDetailViewIterator;
class BRDetailViewLoadCmd;
class HBXHost;
class HBXRunInfo;
class KLDoc;
class KLImageDataProvider;
class KLPanZoomToolCtrlr;
class PCStackCtrlr;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class ZRConfig;
class ZRCoreViewController;
class ZRCoreViewDataProvider;
class ZRExploreMetadataProperties;
class ZRExploreService;
class ZRNDPresetWrapper;
class ZRPreviewSvc;

class BRDetailViewController : public QObject,
                               public IDetailViewLoaderListener,
                               public BRDetailViewPreflightController::Client {
  Q_OBJECT

 public:
  // The queued loads (BRDetailViewCmdQueue.h), named as the controller's own.
  using BRDetailViewCmd = ::BRDetailViewCmd;
  using BRDetailViewCmdRec = ::BRDetailViewCmdRec;
  using enum ::BRDetailViewCmd;
  // What is drawn (mLoadedKind).
  enum : int32_t {
    kLoadedNone = 0,
    kLoadedSmallThumbnail = 1,
    kLoadedLargeThumbnail = 2,
    kLoadedRawProxy = 3,
    kLoadedFitThumbnail = 4,
    kLoadedFullSize = 5,
  };

  static constexpr int kReleaseIntervalMs = 500;
  static constexpr int kDispatchIntervalMs = 10;
  static constexpr int kReloadIntervalMs = 100;
  static constexpr int kViewportIntervalMs = 1000;
  // The photos whose documents the cache keeps: the one shown, the two read ahead, and the
  // last few shown, to step back to without a wait.
  static constexpr int32_t kCachedPhotos = 6;

  // The cache limit for `physicalBytes` of memory and the image-cache share `percent`
  // (held to 1 .. 100): a quarter of that share, never below 2 GiB.
  static int64_t cacheLimitFor(int64_t physicalBytes, double percent);

  BRDetailViewController(const BRServices& services, BRController* controller);
  ~BRDetailViewController() override;
  void shutdown();

  // ---- Activation ---------------------------------------------------------------------------
  void activate();
  void activate(HBXRunInfo& info);
  void deactivate();
  void deactivate(HBXRunInfo& info);
  bool isActive() const { return mActive.load(); }

  // ---- Photos -------------------------------------------------------------------------------
  int32_t load(const ZRExploreKey& key, bool force);
  int32_t unload();
  void removeCacheEntry(const ZRExploreKey& key);
  void removeCacheStackCtrlr(const ZRExploreKey& key);
  // The photo's file changed on disk: its cached documents go, and the shown photo is
  // read again (at 100 % when it was shown so).
  int32_t fileChanged(const ZRExploreKey& key);
  int32_t reloadSettings();
  int32_t photoChanged(const ZRExploreKey& key, __ZRImage* image, __ZRColorProfile* profile, bool settingsBurned,
                       const ZRRect& bounds);
  void initialPreflight();
  void reducePriorities() {}

  int32_t loadFit(const ZRExploreKey& key, bool accurate);
  int32_t loadActualPixels(const ZRExploreKey& key, bool asked = false);
  int32_t loadPhotoSettings(const ZRExploreKey& key, ZRNDPresetWrapper*& wrapper);
  int32_t loadMetadata(const ZRExploreKey& key, ZRExploreMetadataProperties*& properties);

  // ---- The read-ahead's client --------------------------------------------------------------
  bool isRaw(const ZRExploreKey& key) override;
  bool hasCachedFitSize(const ZRExploreKey& key) override;
  ZRSize getFitSize() override;
  bool isFastPreviewMode() const override;
  int32_t requestFit(const ZRExploreKey& key, const ZRSize& size, bool accurate, bool isCurrent) override;

  // ---- The loader's notices (preview service threads) --------------------------------------
  void error(const ZRExploreKey& key, int32_t code) override;
  void notSupported(const ZRExploreKey& key) override;
  void previewReady(const ZRExploreKey& key, ZRPreviewSvcRunnable* runnable) override;
  void lowResPreviewReady(const ZRExploreKey& key, ZRPreviewSvcRunnable* runnable) override;

  // ---- Display and input (BRDetailViewControllerDisplay.cpp) -------------------------------
  QString titleString() const;
  void enableClippingMask(bool on);
  int32_t loadMetadata(const ZRExploreKey& key);
  void updateMetadata();
  int32_t updateOrientation(const ZRExploreKey& key, int32_t from, int32_t to);
  int32_t updatePreviews();
  void loadConfig(ZRConfig* config);
  ZRCoreViewController* viewController() const;
  ZRCoreViewController* viewControllerNav() const;
  int32_t clear();
  void attachPanZoomTool(KLPanZoomToolCtrlr* tool);
  void detachPanZoomTool(KLPanZoomToolCtrlr* tool);
  void updateColorButton(const QString& label);

  // ---- What the view holds (tests and the browse controller) -------------------------------
  ZRExploreKey currentKey() const;
  ZRSize docBounds() const;
  int32_t loadLevel() const { return mLoadLevel; }
  int32_t loadedKind() const { return mLoadedKind.load(); }
  bool standInShown() const { return mStandInShown; }
  bool fullResShown() const { return mFullResShown; }
  bool settingsBurned() const { return mSettingsBurned; }
  int32_t photoCount() const { return mPhotoCount; }
  int32_t previewMode() const { return mPreviewMode.load(); }
  KLDoc* doc() const { return mDoc; }
  PCStackCtrlr* stackCtrlr() const { return mStackCtrlr; }
  ZRCoreViewDataProvider* shownProvider() const;
  KLPanZoomToolCtrlr* panZoomTool() const { return mPanZoomTool; }
  BRDetailViewCache* cache() const { return mCache; }
  BRDetailViewLoader* loader() const { return mLoader; }
  BRDetailViewPreflightController* preflight() const { return mPreflight; }
  QList<BRDetailViewCmdRec> queuedCommands() const;
  int pendingReleaseCount() const;
  // Tests: called while a cached load holds the load mutex, before its picture is made.
  void setLoadObserver(std::function<void()> observer) { mLoadObserver = std::move(observer); }
  // Tests: the reload, viewport and dispatch timers' intervals.
  void setTimerIntervals(int reloadMs, int viewportMs);

  void queueCommand(BRDetailViewCmd cmd, const ZRExploreKey& key, bool zoomToActual, bool rebuild, int32_t code = 0);
  // The line that says why the shown photo cannot be drawn; empty while none shows.
  QString noticeText() const;

 public slots:
  void zoomInAtCenter();
  void zoomOutAtCenter();
  void zoomFit();
  void zoomMag(float mag);
  void zoomActualPixels();
  void onZoomChanged(float mag);
  void onROIChangedRI(ZRRectF rect);
  void onKeyPress(QKeyEvent* event);
  void onKeyRelease(QKeyEvent* event);
  void onMousePress(QMouseEvent* event);
  void onRatingChanged(int rating);
  void onLikeDislikeStateChanged(int state);
  void onColorButtonPressed();
  void onColorChanged();
  void onReload();
  void onViewportResized();
  void onReloadPreviewsBecauseViewportChanged();
  void onPreviewModeChanged(int mode);
  void releaseStackControllers();
  void dispatchCommands();

 signals:
  void titleChanged(QString title);
  void rightClick(QPoint position);

 private:
  void saveColorLabel(const QString& label);
  void activateCommon();
  void deactivateCommon();
  void setCurrentTool(uint32_t tool);
  void setCurrentKey(const ZRExploreKey& key);
  void setDocBounds(const ZRSize& bounds);
  bool isCurrent(const ZRExploreKey& key) const;
  void log(const QString& text) const;

  // The load road (BRDetailViewControllerLoad.cpp).
  int32_t loadThumbnail(const ZRExploreKey& key, bool logIt, bool& shown);
  int32_t fetchAndShowExif(const ZRExploreKey& key, const ZRQtPath& path);
  void cacheJob(ZRPreviewSvcRunnable* runnable);
  void onLoadPreview(const ZRExploreKey& key, bool zoomToActual, bool rebuild);
  int32_t loadCachedEntryIntoPreviewer(const ZRExploreKey& key, bool zoomToActual, bool rebuild);
  int32_t loadZRImageIntoPreviewer(const ZRExploreKey& key, __ZRImage* picture, __ZRColorProfile* profile = nullptr);
  void onPreparePreviewForGPU(const ZRExploreKey& key);
  // The shown photo cannot be drawn (`code`: the reader's failure, 0 when not known): a
  // picture of it already shown (its thumbnail or embedded preview) stays, else the
  // unavailable picture takes its place; either way a line says why in words.
  void onLoadUnavailable(int32_t code = 0);
  void showNotice(const QString& text);
  void hideNotice();
  void placeNotice();
  void showProvider(ZRCoreViewDataProvider* provider, bool reset);

  const BRServices mServices;
  BRController* mController;
  HBXHost* mHost = nullptr;
  ZRPreviewSvc* mPreviewSvc = nullptr;     // one reference
  ZRExploreService* mCatalogue = nullptr;  // one reference
  BRDetailViewLoader* mLoader = nullptr;   // owned
  BRDetailViewLoadCmd* mLoadCmd = nullptr; // owned
  BRDetailViewCache* mCache = nullptr;     // one reference
  BRDetailViewPreflightController* mPreflight = nullptr;  // owned
  QPointer<ZRCoreView> mCoreView;
  QPointer<QWidget> mRatingWidget;
  QPointer<QWidget> mLikeDislikeWidget;
  QPointer<QWidget> mColorButton;
  QPointer<QLabel> mNotice;                 // over the core view, made when first needed
  __ZRImage* mUnavailable = nullptr;        // retained
  // Thumbnails and embedded previews carry display values without a profile of their
  // own: they are sRGB (retained).
  __ZRColorProfile* mSRGB = nullptr;
  // The profile a picture's values are in (lent): the one it carries (the preview service's
  // pictures of a photo in a wider space keep it), else sRGB.
  __ZRColorProfile* shownProfile(__ZRImage* picture) const {
    __ZRColorProfile* carried = picture != nullptr ? ZRImageGetColorProfile(picture) : nullptr;
    return ZRColorProfileIsValid(carried) ? carried : mSRGB;
  }

  // The shown photo. mStateMutex guards mCurrentKey and mDocBounds, which the service's
  // threads read; the rest belongs to the main thread.
  mutable QMutex mStateMutex;
  ZRExploreKey mCurrentKey;
  ZRSize mDocBounds{0, 0};
  KLDoc* mDoc = nullptr;                    // one reference
  PCStackCtrlr* mStackCtrlr = nullptr;      // one reference
  KLImageDataProvider* mDataProvider = nullptr;  // one reference
  ZRExploreMetadataProperties* mMetadata = nullptr;  // one reference
  KLPanZoomToolCtrlr* mPanZoomTool = nullptr;        // the document's
  ZRSize mImageSize{0, 0};
  int32_t mLoadLevel = 0;
  std::atomic<int32_t> mLoadedKind{0};
  bool mStandInShown = true;
  bool mFullResShown = false;
  bool mSettingsBurned = false;
  std::atomic<int32_t> mPreviewMode{1};
  // The settings object belongs to the main thread: the preview-mode switch's visibility is
  // copied here for the loader's notices.
  std::atomic<bool> mPreviewModeVisible{true};
  std::atomic<bool> mActive{false};
  int32_t mPhotoCount = 0;
  QSize mViewportSize;
  int32_t mViewState = 0;
  ZRQtLog::LogParams mLog;

  QTimer mReloadTimer;
  QTimer mViewportTimer;
  QTimer mReleaseTimer;
  QTimer mDispatchTimer;

  mutable QMutex mReleaseMutex;        // guards mReleaseList
  QList<PCStackCtrlr*> mReleaseList;
  BRDetailViewCmdQueue mCommands;
  QMutex mLoadMutex;                   // held for the whole of a cached load (main thread)
  bool mLoadRunning = false;           // main thread: a cached load holds mLoadMutex
  std::function<void()> mLoadObserver;
  QList<QMetaObject::Connection> mActiveConnections;
  bool mShutDown = false;
};
