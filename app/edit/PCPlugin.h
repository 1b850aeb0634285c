// PCPlugin: the editing module, the one object through which the module manager drives
// raw development and effects on one photo at a time. It owns what its two personalities
// (develop and effects) share: the module's undo stack, the pane registry of the
// local-adjustment panes, the photo's adjustment-stack controller and the personalities
// themselves, and it switches between the personalities on one stack.
//
// On a photo (activate, openDoc) it builds the stack controller from the document's
// pixels, raw data and the run's stored settings, configures it, hands it to the core
// view as its data provider, and starts the current personality (its controller, view
// and panes, tools and menus) and the local adjustments. Leaving the photo or the module
// with exit mode 3 keeps the stack's archive in the run's preset (the module manager
// stores it as the photo's settings); mode 2 also applies it; other modes apply nothing.
//
// The module is built into the application: the main window makes it over the window's
// context and hands it to the module manager, which keeps it until its shutdown.
//
// All on the main thread. mLock (recursive) is taken by activate, openDoc, closeDoc and
// deactivate for their whole run; it guards the active and closing documents, the stack
// controller and the current personality against the preview-loading callbacks, which
// take it too.
#pragma once

#include <HBX/HBXPluginBase.h>
#include <HBX/HBXUndoStack.h>

#include "KLAppContext.h"
#include "ZRCoreStackPaneCtrlr.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFData.h>

#include <QMap>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QTimer>

#include <functional>

class HBXDoc;
class KLDoc;
class MavrelBrowserPreviewParams;
class MavrelPanes;
class PCController;
class PCMaskEditedCommandFactory;
class PCPersonality;
class PCStackCtrlr;
class ZRCoreStackPaneOverallSettings;
class ZRCoreView;
class ZRCoreViewController;
class ZRNDPresetWrapper;
class ZRPreviewSvcRunnable;
class ZRQtPath;

// The raw frame's rectangle at 100 % (its sides swapped for orientations 6 and 8); empty
// when the raw data cannot be read.
ZRRect calcRawOrigImageRectAt100(CImageDocRawData* rawData);

class PCPlugin : public HBXPluginBase {
  Q_OBJECT

 public:
  // The module asks the services of `context` (copied).
  explicit PCPlugin(const KLAppContext& context);
  ~PCPlugin() override;

  // ---- The module interface -------------------------------------------------------------
  // Where burn puts the render: a new layer, or the target layer's pixels.
  enum BurnType : int32_t { kBurnNewLayer = 0, kBurnTargetLayer = 1 };
  // The side of the square a composite thumbnail fits into.
  static constexpr int32_t kCompositeThumbnailSide = 880;

  int32_t info(HBXPluginInfo& info) override;
  // The product the module runs in, as its Help menu and welcome page name it: one name in
  // one program, whichever module shows it.
  QString productName() override;
  // The batch's preset applied to the batch's document with a controller of its own: the
  // document gets the render in its target layer (or a new "Process" layer and 16-bit
  // image mode when it has none) and the working space's profile. 1005 without a preset,
  // its settings or a document; 1003 when nothing of 16 bits was rendered.
  int32_t apply(HBXBatchInfo& batch) override;
  // New references to the stack rendered whole (a thumbnail fits 880 × 880), its profile
  // (the working space, for a thumbnail too) and the full-size filtered size.
  int32_t createCompositeImage(bool thumbnail, __ZRImage** image, __ZRColorProfile** profile, ZRSize& size,
                               __ZRProgress* progress) override;
  int32_t startup(HBXHost* host, HBXSettings* settings) override;
  int32_t shutdown() override;
  int32_t activate(HBXRunInfo& run) override;
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) override;
  bool shouldDeactivate(HBXRunInfo& run, HBXExitMode mode) override;
  // A step on the module's undo stack since the photo opened (and not undone), or a crop
  // not yet applied.
  bool hasWorkToLose() override;
  int32_t openDoc(HBXRunInfo& run) override;
  int32_t closeDoc(HBXRunInfo& run, HBXExitMode mode) override;
  int32_t canSwitchPersonality(bool& canSwitch) override;
  int32_t switchPersonality(HBXRunInfo& run) override;
  int32_t makeCurrentNonDestructiveSettings(CFDataRef& settings) override;
  ZRSize canvasSize() override;
  int32_t filesToOpenOnSwitch(QStringList& files, HBXDocContextMap*& contexts) override;
  bool inputFilePath(QString& path) override;
  // Legacy effects presets handed to the module: imported into a category the user picks.
  int32_t importPresets(QStringList files) override;
  int32_t resetAll() override;
  int32_t resetPhotoSettings() override;
  int32_t resetAllPhotoSettings() override;
  int32_t copyPhotoSettings() override;
  int32_t pastePhotoSettings() override;
  int32_t syncPhotoSettings() override;
  int32_t resetDevelopPhotoSettings() override;
  int32_t resetEffectsPhotoSettings() override;
  int32_t resetRetouchingPhotoSettings() override;
  int32_t resetLocalAdjustments() override;
  int32_t resetCrop() override;
  int32_t rotate90CW() override;
  int32_t rotate90CCW() override;
  int32_t rotate(const QList<ZRExploreKey>& keys, bool clockwise) override;
  int32_t menuItemState(QMap<QString, HBXMenuItemStatus*>& states) override;
  // 128 when the base answers 128, else 8.
  int32_t leftGroupButtonSetting() override;

  // ---- Personalities ---------------------------------------------------------------------
  // +1: a personality of the id with its controller, view, hub and tool controller.
  PCPersonality* createPersonality(const QString& id);
  int32_t activatePersonality(PCPersonality* personality, HBXRunInfo& run);
  int32_t deactivatePersonality(PCPersonality* personality);
  PCPersonality* personality(const QString& id) const { return mPersonalities.value(id); }
  PCPersonality* currentPersonality() const { return mCurrentPersonality; }
  PCController* currentController() const;

  // ---- The photo -------------------------------------------------------------------------
  int32_t activateStackCtrlr(HBXDoc* doc, int32_t targetLayer, HBXRunInfo& run);
  int32_t activateLocalAdjustments(PCController* controller);
  int32_t deactivateLocalAdjustments();
  int32_t clearDoc();
  // The photo's size as the stack's settings leave it goes to its catalogue record (logged
  // only); nothing without a stack or a catalogue id.
  void writeDimensionsToCatalogue();
  void finishDeferredOperations();
  // Keeps the stack's archive as the run's settings: 0, or the archive's failure. While
  // keepsUnreadableSettings() holds, no settings are handed back at all.
  int32_t virtualApply(HBXRunInfo& run);
  // The photo's stored settings could not be read (a later version's archive, or a
  // damaged one), so it is being edited from fresh settings; as long as the user has made
  // no step on it since (in either personality), the stored record is to be left exactly
  // as it is.
  bool keepsUnreadableSettings() const;
  // Notes settings that could not be read for the photo, and tells the user once per photo
  // and run of the program (after the activation, outside its lock).
  void noteUnreadableSettings(const QString& path);
  void forgetUnreadableSettings();
  int32_t normalApply(HBXDoc* doc, HBXRunInfo& run);
  // The stack rendered at full size into the document: 1005 without a document, 1003
  // without a render; the target layer takes only what lies inside it.
  int32_t burn(HBXDoc* doc, BurnType type);
  // The open photo rendered at full size in its own profile, handed to the host's export.
  int32_t quickExport();
  // The cheapest preview of the photo (+1 in `doc`): the raw proxy of a raw photo.
  int32_t loadRawProxy(const ZRQtPath& path, __ZRDoc*& doc);
  // The smaller of the two side ratios, at most 1; 1 for an empty `from`.
  static float calcScaleFactor(ZRRect from, ZRRect to);
  void syncSelectionWithTargetDoc();
  void updateCurrentPhotoMetadata();
  bool canRotate() const;
  int32_t calcExploreServiceID();
  int32_t getThumbMip(float magX, float magY);
  QString getTargetDocLayerName() const;

  // ---- Browser thumbnails (PCPluginThumbnails.cpp) ---------------------------------------
  // While a photo is edited the preset and filter browsers draw every preset on a small
  // preview of it, and the filmstrip shows it with its settings. Requests after settings
  // changes are batched on one timer that always ticks at the thumbnail interval: the
  // browsers refresh once the thumbnail interval has passed since the last request, and
  // a retouch change (whose cache is dear to rebuild) once the retouch interval has passed
  // since the last one, unless a thumbnail refresh comes first and takes it along. No
  // refresh runs while a progress runs or the module is busy; the next tick after it does.
  static constexpr qint64 kThumbnailIntervalMs = 500;
  static constexpr qint64 kRetouchIntervalMs = 10000;
  // Thumbnails of an open photo fit this square unless the photo is smaller.
  static constexpr int32_t kBrowserThumbnailSide = 854;
  // The box a thumbnail of a photo of these bounds is fitted into: the bounds themselves
  // when both sides lie between 1 and 853, else the 854 x 854 square.
  static ZRSize browserThumbnailBox(const ZRRect& bounds);

  void updatePresetBrowserThumbnail(bool retouchChange, bool immediate, bool insertEffects);
  // The timer's slot. The module manager's switch events wait while it runs.
  void onLastUpdateTimeout();
  int32_t updatePresetBrowserThumbnailImpl(bool retouch);
  int32_t updateRetouchChangesImpl();
  // A new preview parameter object in `params` in any case (+1); 0 once it holds the small
  // stack rendered from the thumbnail source up to where presets apply, 0 and an empty
  // object without a source, or the failing step's code.
  int32_t createBrowserParams(MavrelBrowserPreviewParams*& params);
  // The first browser preview of a photo whose stack was just made: a photo developed
  // from raw data asks the preview service for a small preview (the browsers reset until
  // it arrives); any other takes a thumbnail of its target layer's pixels at once.
  int32_t activatePresetThumbnail(HBXRunInfo& run, HBXDoc* doc, int32_t targetLayer, bool resetCache);
  // Queues the preview request for the browsers: 0, or the failure to make or queue it.
  int32_t loadDataForBrowsers(const ZRQtPath& path, bool forced);
  // The preview service's completion, on the service's thread: only the preview is taken
  // there; the browsers and the filmstrip get it on the main thread, unless the module
  // was left or another photo's preview is awaited by then.
  void loadDataForBrowsersDone(const ZRExploreKey& key, ZRPreviewSvcRunnable* runnable, const ZRSize& size,
                               bool forced);
  // Whether the browsers' cached filter (preset) thumbnails must be drawn again for the
  // new settings: true without previous settings or when one cannot be loaded.
  bool resetFilterCache(ZRNDPresetWrapper* wrapper);
  bool resetPresetCache(ZRNDPresetWrapper* preset, ZRNDPresetWrapper* old);
  void setThumbnailDoc(__ZRDoc* doc);
  void setThumbnailImage(__ZRImage* image);
  void setPreviousPresetData(CFDataRef data);
  __ZRDoc* thumbnailDoc() const { return mThumbnailDoc; }
  __ZRImage* thumbnailImage() const { return mThumbnailImage; }
  CFDataRef previousPresetData() const { return mPreviousPresetData; }
  const ZRExploreKey& loadingKey() const { return mLoadingKey; }
  bool thumbnailPending() const { return mThumbnailPending; }
  bool retouchPending() const { return mRetouchPending; }
  bool busy() const { return mBusy; }
  void setBusy(bool busy) { mBusy = busy; }
  // The refresh timer (tests drive it by calling the slot) and the clock its intervals
  // are measured on, in milliseconds (a monotonic clock unless replaced).
  QTimer* refreshTimer() { return &mRefreshTimer; }
  void setThumbnailClock(std::function<qint64()> clock);

  // ---- Members other parts use -----------------------------------------------------------
  PCStackCtrlr* stackCtrlr() const { return mStackCtrlr; }
  void setStackCtrlr(PCStackCtrlr* controller);
  KLDoc* activeDoc() const { return mActiveDoc; }
  KLDoc* closingDoc() const { return mClosingDoc; }
  void setActiveDoc(KLDoc* doc);
  void setClosingDoc(KLDoc* doc);
  ZRCoreView* previewWidget() const { return mPreviewWidget; }
  ZRCoreViewController* coreViewController() const;
  ZRCoreViewController* coreViewControllerNav() const;
  HBXUndoStack& undoStack() { return mUndoStack; }
  // The factory of the module's mask-edited commands, for the current personality's
  // controller (lent; made again when the personality changes; null without one). Its
  // commands find their effects layer in the engine it is given.
  PCMaskEditedCommandFactory* maskEditedCommandFactory();
  ZRCoreStackPaneCtrlr& localRegistry() { return mRegistry; }
  ZRCoreStackPaneOverallSettings* localOverallSettingsPane() const { return mOverallSettingsPane; }
  const QString& catalogueID() const { return mCatalogueID; }
  bool isDeactivating() const { return mDeactivating; }
  bool productFamilyFlag() const { return mProductFamily; }
  int32_t runKind() const { return mRunKind; }
  bool runFlag() const { return mRunFlag; }
  ZRRectF unfilteredRectAt100() const { return mUnfilteredRect; }

 public slots:
  void setToolModeSlot(int tool);
  void renderPrintCompositeSlot(int kind) { (void)kind; }
  void rightTabSelected(const QString& name);
  // Another left tab (the presets or the filters) shows: its thumbnails follow the photo.
  void leftTabSelected(const QString& name);
  // The extras changed (presets installed or removed): the current personality reloads
  // its presets.
  void assetsChangedSlot();

 private:
  QString docPath() const { return mDocPath; }

  const KLAppContext mContext;
  bool mCleanupFlag = true;
  QString mDocDisplayName;
  QString mDocPath;
  QMap<QString, PCPersonality*> mPersonalities;  // one reference each
  PCPersonality* mCurrentPersonality = nullptr;  // lent from mPersonalities
  bool mDeactivating = false;
  ZRRectF mUnfilteredRect = {0, 0, 0, 0};
  // Copied from the run record: the application runs as the earlier product family (the
  // filmstrip follows the edits only then).
  bool mProductFamily = true;
  bool mRunFlag = false;
  PCStackCtrlr* mStackCtrlr = nullptr;  // retained
  ZRCoreView* mPreviewWidget = nullptr;  // lent: the document's
  ZRCoreStackPaneOverallSettings* mOverallSettingsPane = nullptr;  // owned while local adjustments run
  QPointer<MavrelPanes> mLocalAddPanes;  // the host's, kept from startup
  ZRCoreStackPaneCtrlr mRegistry;        // the local-adjustment panes
  HBXUndoStack mUndoStack;
  PCMaskEditedCommandFactory* mMaskEditedFactory = nullptr;  // one reference
  QString mHomePluginID;
  KLDoc* mActiveDoc = nullptr;   // retained
  KLDoc* mClosingDoc = nullptr;  // retained
  int32_t mRunKind = 1;
  QRecursiveMutex mLock;
  // The photo whose browser preview is awaited: its key and path (a photo outside the
  // catalogue has no key), and whether one is awaited at all; under mLock.
  ZRExploreKey mLoadingKey;
  QString mLoadingPath;
  bool mAwaitingPreview = false;
  void clearLoadingKey();
  QString mCatalogueID;
  bool mTabsConnected = false;
  bool mStoredSettingsUnreadable = false;
  // A step was pushed since the unread settings were met: the photo was changed.
  bool mChangedSinceUnreadable = false;

  // Browser thumbnails; main thread, and under mLock where the preview callback reads them.
  __ZRImage* mThumbnailImage = nullptr;  // retained
  __ZRDoc* mThumbnailDoc = nullptr;      // retained
  CFDataRef mPreviousPresetData = nullptr;  // retained: the settings last sent to the browsers
  bool mFilterCache = false;
  QTimer mRefreshTimer;
  std::function<qint64()> mClock;
  qint64 mLastThumbnailRequest = 0;
  qint64 mLastRetouchChange = 0;
  bool mThumbnailPending = false;
  bool mRetouchPending = false;
  bool mInsertEffects = false;
  bool mBusy = false;
};
