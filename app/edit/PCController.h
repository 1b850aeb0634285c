// PCController: the base of the two personality controllers of the editing module
// (DPController for develop, KEController for effects). The module makes one controller
// per personality with the module's one undo stack; the personality then hands it its
// view, tool controller and signal hub. The controller holds these parts together, ties
// them to the host while the personality is active (menus, shortcut keys, the view's
// panes, the tool well, the stack listener), answers the adjustment stack's notices by
// refreshing the core view and the panes, offers the host's view, window and help
// commands to the menus, and saves the edited photo into the browse cache.
//
// Filter panes reach the personality through it (IPaneController): they make their bundle
// the stack's target, run the mask commands, move bundles when a pane frame is dragged,
// reset the personality and save its settings as a preset; they reach the tool
// controller's one-shot sessions, the signal hub and the host through it.
//
// Results are codes (0 success); a failure is logged where it is found, a cancel (1007)
// never. Reference counted (CBaseCore). Main thread, except blockEvents and
// eventsBlocked, which any thread may call.
#pragma once

#include "IPaneController.h"
#include "PCServices.h"

#include <HBX/HBXForward.h>
#include <HBX/HBXMenuItemStatus.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXTypes.h>

#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtStack/ZRCoreStackListener.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRWidgets/IZrPresetBrowserListener.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFString.h>

#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QShortcut>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdint.h>
#include <string>

class HBXDoc;
class HBXHost;
class HBXRunInfo;
class HBXSettings;
class HBXUndoStack;
class IZrFilterBrowser;
class IZrPresetBrowser;
class PCEmitter;
class PCMenuController;
class PCNDProgressProvider;
class PCPlugin;
class PCPresetBrowserContextMenuContext;
class PCStackCtrlr;
class PCToolController;
enum PCUndoCmdResetPhotoSettingsType : int32_t;
class PCView;
class QMenu;
class QWidget;
class ZRCoreStackBundle;
class ZRCoreStackChangeMsg;
class ZRCoreView;

// What a personality hands its controller's initialize.
struct PCControllerInitParams {
  PCView* view = nullptr;
  PCToolController* toolController = nullptr;
  PCEmitter* emitter = nullptr;
  HBXHost* host = nullptr;
  HBXSettings* settings = nullptr;
  HBXDoc* doc = nullptr;
  bool cleanupFlag = true;
  PCStackCtrlr* stackCtrlr = nullptr;
};

class PCController : public QObject,
                     public CBaseCore,
                     public ZRCoreStackListener,
                     public IZrPresetBrowserListener,
                     public IPaneController {
  Q_OBJECT

 public:
  // The module's deactivation states: 0 none; any other value means the module is being
  // left.
  enum deactivatingEnumerations : int32_t { kNotDeactivating = 0, kDeactivating = 1 };

  // `services` are the editing module's; the controller reads the settings and the catalogue
  // through them.
  PCController(const PCServices& services, HBXUndoStack& undoStack);
  // The services it was handed, for the parts and panes it makes.
  const PCServices& services() const { return mServices; }
  QWidget* dialogParent() const override { return mServices.dialogParent(); }
  ZRNDService* photoSettingsAddRef() const override { return mServices.photoSettingsAddRef(); }

  // ---- What the personality supplies --------------------------------------------------
  virtual QString displayName() const = 0;
  virtual CFStringRef productKey() const = 0;
  // +1: the personality's menu controller.
  virtual PCMenuController* createMenuController() = 0;
  virtual int32_t finalConfiguration(HBXRunInfo& run);
  virtual int32_t info(HBXPluginInfo& info, HBXPluginPersonality& personality) = 0;
  // The personality's reset of its own part of the photo's settings.
  void reset() override = 0;

  // ---- Life ------------------------------------------------------------------------------
  // The menu controller becomes createMenuController(): 0.
  virtual int32_t startup();
  // 1005 when the view, tool controller, settings or document is missing (nothing kept);
  // else the parts are kept (view, tool controller and emitter retained) and set up.
  virtual int32_t initialize(PCControllerInitParams& params);
  virtual void cleanup(bool flag);
  // 1026 without a menu controller; else the first failing step's code.
  virtual int32_t activate(HBXRunInfo& run);
  virtual int32_t deactivate();

  // ---- Accessors (lent) ------------------------------------------------------------------
  virtual PCView* view() const { return mView; }
  PCEmitter* emitter() const override { return mEmitter; }
  HBXHost* host() const override { return mHost; }
  HBXDoc* doc() const override { return mDoc; }
  virtual PCToolController* toolController() const { return mToolController; }
  IPaneToolSessions* oneShotTools() const override;
  HBXSettings* settings() const { return mSettings; }
  void setSettings(HBXSettings* settings) { mSettings = settings; }
  HBXUndoStack& undoStack() const { return mUndoStack; }
  PCMenuController* menuController() const { return mMenuController; }
  // The preset browser's menu context while the personality is active (lent), or null.
  PCPresetBrowserContextMenuContext* presetMenuContext() const { return mPresetMenuContext; }
  PCStackCtrlr* stackCtrlr() const { return mStackCtrlr; }
  // Lent; activation sets the module's and deactivation clears it.
  void setStackCtrlr(PCStackCtrlr* stackCtrlr) { mStackCtrlr = stackCtrlr; }
  PCPlugin* plugin() const { return mPlugin; }
  void setPlugin(PCPlugin* plugin) { mPlugin = plugin; }
  const QString& personalityID() const { return mPersonalityID; }
  void setPersonalityID(const QString& id) { mPersonalityID = id; }
  // The id the preset service files the personality's styles under.
  QString pluginID() const override { return mPersonalityID; }
  bool isActivated() const { return mActivated; }
  bool cleanupFlag() const { return mCleanupFlag; }
  // The host's core view controllers (null without a host).
  ZRCoreViewController* coreViewController() const;
  ZRCoreViewController* coreViewControllerNav() const;
  IZrPresetBrowser* presetBrowser() const;
  IZrFilterBrowser* filterBrowser() const;
  // The document's core view, kept while active.
  ZRCoreView* previewWidget() const { return mPreviewWidget; }

  int32_t pluginDeactivating() const { return mDeactivating; }
  bool isPluginDeactivating() const { return mDeactivating != kNotDeactivating; }
  void setPluginDeactivating(int32_t state) { mDeactivating = state; }
  // The solo-mode setting of the application settings; the controller keeps no copy.
  bool soloMode() const;
  void setSoloMode(bool solo);

  // Values copied from the run record at activation.
  int32_t runKind() const { return mRunKind; }
  int32_t hostKind() const { return mHostKind; }
  bool applyAndCancel() const { return mApplyAndCancel; }
  bool presetSupplied() const { return mPresetSupplied; }
  bool batchRunning() const { return mBatchRunning; }
  bool fullProduct() const { return mFullProduct; }
  const QString& doneText() const { return mDoneText; }
  const QString& cancelText() const { return mCancelText; }

  // ---- Events ----------------------------------------------------------------------------
  // True takes the event lock and keeps it until false, on the same thread.
  virtual void blockEvents(bool block);
  // Reads the flag under the lock: another thread waits until the events are unblocked.
  virtual bool eventsBlocked();
  virtual ZRRect targetLayerBounds() const { return mTargetLayerBounds; }
  virtual void setTargetLayerBounds(const ZRRect& rect) { mTargetLayerBounds = rect; }
  virtual bool freeMode() const { return mFreeMode; }
  virtual void setFreeMode(bool on) { mFreeMode = on; }
  // Whether the module shows its user interface (not a batch run).
  virtual bool displayUI() const { return !mBatchRunning; }

  // ---- Features --------------------------------------------------------------------------
  // Records the feature the first time the key (compared by pointer) is seen this session.
  virtual void trackFeatureOncePerSession(CFStringRef key);
  virtual void trackFeature(CFStringRef key);
  bool analyticsEnabled() const;

  // ---- Services --------------------------------------------------------------------------
  // +1: a progress provider over the host window.
  PCNDProgressProvider* makeProgressProvider();
  // Renders the edited photo at the browse cache's size and hands it to the browse
  // services: 0 without a stack controller, else the first failing step's code.
  int32_t saveImageToCache();

  // ---- The stack (ZRCoreStackListener) --------------------------------------------------
  void stackModelDidChange(ZRCoreStackChangeMsg* message) override;
  void stackDidChange(bool wholeStack) override;
  void didChangeTargetBundle(ZRCoreStackBundle* bundle) override;
  void stackDidChangeRetouch() override;
  void setTargetBundle(ZRCoreStackBundle* bundle) override;
  // The photo's orientation changed: the catalogue record follows.
  int32_t orientationDidChange(ZRCoreStackChangeMsg* message);

  // ---- Presets (IZrPresetBrowserListener) -----------------------------------------------
  void PresetChanged(const std::string& presetId, EPresetChangedHint hint) override;
  void PresetsChanged(EPresetChangedHint hint) override;
  virtual int32_t saveSmartObjectData(HBXRunInfo& run);

  // ---- Queries and commands of the menus ------------------------------------------------
  void setPanesMoveable(bool moveable);
  // The preset browser while the "PRESETS" tab is selected, else the filter browser.
  IZrPresetBrowser* getActivePresetBrowser() const;
  bool canShowQvb() const;
  // The main view's magnification; its fit magnification while it fits.
  float viewMag() const;
  bool canZoom() const;
  void showFilterCategories();
  void showFilterCategory(const QString& name);
  QString windowMenuItemString() const;
  bool runningInTessary() const;
  void addTestCrashReportMenu(QMenu* menu);
  // The main view's content mode ('cmSN' without one).
  ZRPreviewContentMode contentMode() const;
  // Sets the state of every settings-menu entry the controller knows; nothing without a
  // stack controller or when its settings cannot be read.
  virtual void menuItemState(QMap<QString, HBXMenuItemStatus*>& states);
  virtual void resetAll();

  // ---- Photo settings (PCControllerSettings.cpp) ------------------------------------------
  // Copy puts the parts the photo holds into the shared copy buffer; paste asks which parts
  // go onto the photos selected in the filmstrip (and the open photo); sync gives them the
  // open photo's parts without asking. Each pushes one step.
  void copyPhotoSettings();
  void pastePhotoSettings();
  void syncPhotoSettings();
  bool canCopyPhotoSettings() const;
  bool canPastePhotoSettings() const;
  bool canSyncPhotoSettings() const;
  // The current settings into a preset (the browser's current one for an empty id); the
  // history is cleared once the preset was saved.
  void updateCurrentPreset(const std::string& presetId);
  bool isInsertPresetContextMenuAvailable() const;
  // Resets of the open photo and the selected photos, one step each.
  void resetStack(PCUndoCmdResetPhotoSettingsType type);
  void resetDevelop();
  void resetEffects();
  void resetRetouch();
  void resetLocalAdjustments();
  void resetDevelopPhotoSettings();
  void resetEffectsPhotoSettings();
  void resetRetouchingPhotoSettings();
  // Takes the crop bundle out of the open photo's and the selected photos' settings.
  void resetCrop();
  // Turns the open photo with its settings when the module allows it.
  void rotate90CW();
  void rotate90CCW();
  // One photo by key: the open photo through its stack, any other in the catalogue;
  // 1005 (logged) for any other number of keys.
  void rotate(const QList<ZRExploreKey>& keys, bool clockwise);
  // The catalogue id of the open document's path, or empty.
  QString currentPhotoGlobalID() const;

  // What filter panes ask besides the commands below. A mask can be pasted onto a bundle
  // that takes masks while the stack holds a copied one.
  bool canPasteMask(ZRCoreStackBundle* bundle) override;
  bool isShowMaskEnabled() const;
  QMenu* getMaskMenu() override;
  void resetAdjustment() override;
  void savePhotoSettingsAsPreset() override;

  // The personality's window shortcuts (PCControllerShortcuts.cpp): the brush keys re-emit
  // the emitter's signals, O toggles the mask display, and the filmstrip keys delete,
  // select, rate and label the selected photos on the module's undo stack. Making them
  // again first removes the ones made before. The keys without a modifier (the digits,
  // /, X, O, Delete, Backspace) are off while a text field has the focus, so typing a
  // value never rates or deletes photos. 0.
  virtual int32_t createShortcutKeys();
  // Disconnects and deletes every shortcut of the table and empties it.
  virtual void destroyShortcutKeys();
  // The shortcut of a table number (lent), or null.
  QShortcut* shortcutKey(int number) const { return mShortcuts.value(number); }

 public slots:
  // The mask commands on the target bundle (PCControllerMasks.cpp): each pushes one step
  // when the stack's operation succeeds and pushes nothing, leaving the bundle as it was,
  // when it fails.
  void invertMask() override;
  void resetAllMasks() override;
  void copyMask() override;
  void pasteMask() override;
  void createLuminosityMask();
  // The mask in the preview: switched on only with a target bundle; red overlay or grey.
  void toggleShowMask();
  void showRedOverlayMask();
  void showGrayscaleMask();
  void onUndoMenuSlot();
  void onRedoMenuSlot();
  void onBrowserModeOne();
  void onBrowserModeTwo();
  void onBrowserModeThree();
  void onViewModeChanged();
  void onShowClippingView();
  void onExport();
  // The module's quick export of the open photo; a failure other than a cancel is shown
  // in a message box over the host window.
  void onQuickExport();
  void onPrint();
  void onQuit();
  void onPreferences();
  void manageExtrasSlot();
  void toggleMinimizeScreen();
  void toggleZoomScreen();
  void toggleFullScreen();
  void onShowHideLeftPanel();
  void onShowHideRightPanel();
  void onShowAndHideLeftAndRightPanels();
  void onBrowseOnlineHelp();
  void onVideoTutorials();
  void onCheckForUpdates();
  void onProvideFeedback();
  void onHelpImproveMavrelProducts();
  void onShowLog();
  void onAbout();
  void toggleNavigatorPaneExpansionSlot();
  void onShowQVBMenuSlot();
  // A pane frame was dragged from one place in its list to another.
  void moveBundle(int from, int to) override;
  void blockEventsSlot(bool block);
  void qvbLaunchedSlot();
  void qvbFinishedSlot(int result);

 protected:
  ~PCController() override;

  // By shortcut number; the shortcuts are children of the host window, which may go first.
  QMap<int, QPointer<QShortcut>> mShortcuts;

 private:
  void setBrowserMode(int32_t mode);
  void setBrowsersQvbActive();
  // One mask command on the bundle: the before-state, the operation, the after-state, the
  // push. A mask is made first (`makeMaskFirst`, so the before-state holds it) or after the
  // before-state (`makeMaskAfterBefore`) when the bundle has none.
  int32_t runMaskCommand(ZRCoreStackBundle* bundle, bool makeMaskFirst, bool makeMaskAfterBefore,
                         const std::function<int32_t()>& operation);
  // Stores the mask display mode and shows the target bundle's mask in it.
  void showMaskMode(uint32_t storedMode);
  // The main view shows what the host's mask display says: the target bundle's mask in the
  // stored mode (red overlay or grayscale) while it is on, the picture while it is off.
  void applyShowMask();
  // Unregisters the preset browser's menu context and lets it go.
  void dropPresetMenuContext();
  // The keys without a modifier follow the focus: off while a text field has it.
  void updateSingleKeyShortcuts(QWidget* focus);
  // The catalogue ids of the filmstrip's selection (with its most selected photo when
  // asked); `keyValid` tells whether the filmstrip named a most selected photo.
  int32_t selectedPhotoIds(bool appendMostSelected, QStringList& ids, bool& keyValid);
  void rotateOpenPhoto(ZRCoreRotateDirection direction);
  // A completion for the settings commands: the module refreshes the open photo's
  // metadata on the main thread.
  std::function<void()> updateMetadataLater();

  const PCServices mServices;
  HBXUndoStack& mUndoStack;
  int32_t mDeactivating = kNotDeactivating;
  HBXSettings* mSettings = nullptr;         // lent
  PCPlugin* mPlugin = nullptr;              // lent
  QString mPersonalityID;
  PCToolController* mToolController = nullptr;  // one reference
  PCView* mView = nullptr;                  // one reference
  PCEmitter* mEmitter = nullptr;            // one reference
  PCMenuController* mMenuController = nullptr;  // one reference
  HBXHost* mHost = nullptr;                 // lent
  HBXDoc* mDoc = nullptr;                   // lent
  // Copied from the run record at activation.
  int32_t mRunKind = kHBXDocModeNormal;
  int32_t mHostKind = kHBXHostKindNormal;
  bool mApplyAndCancel = false;
  bool mPresetSupplied = false;
  bool mBatchRunning = false;
  bool mFullProduct = false;
  QString mDoneText;
  QString mCancelText;
  // Taken by blockEvents(true) and kept until blockEvents(false) on the same thread;
  // guards mEventsBlocked, which eventsBlocked reads from any thread.
  QRecursiveMutex mEventLock;
  bool mEventsBlocked = false;
  bool mCleanupFlag = true;
  QMap<const void*, bool> mTrackedFeatures;  // by the key's pointer
  bool mActivated = false;
  PCStackCtrlr* mStackCtrlr = nullptr;  // lent: the module's, while active
  ZRCoreView* mPreviewWidget = nullptr;  // lent: the document's, while active
  ZRRect mTargetLayerBounds = {0, 0, 0, 0};
  bool mFreeMode = false;
  PCPresetBrowserContextMenuContext* mPresetMenuContext = nullptr;  // one reference, while active
  QMetaObject::Connection mFocusConnection;  // the application's focus changes, while shortcuts exist
};
