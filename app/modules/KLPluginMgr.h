// KLPluginMgr: the module manager's registry: it finds the module bundles in the module
// folders, loads and checks them, keeps the modules in load order, starts them and puts
// their buttons into the module toolbar, looks modules up and routes preset files to them.
//
// Built-in modules join with addBuiltInPlugin. The ones handed over are the manager's: it
// deletes them at its shutdown, once every module has shut down and before the services
// they used go; a later main window hands over new ones.
//
// Switching: a request (KLPluginSwitchInfo) is checked, then either run at once or queued
// as events (deactivate, change environment, activate, hand files, switch personality)
// that the event timer runs one per tick, so the event loop turns between the steps of a
// switch. The main window is asked for its environments, buttons and views; the open
// documents through the document side (KLPluginDocSide), without which there is never a
// current document and every switch runs the document-less path. Batch, wizard and proxy
// sessions are read from the main window's flags.
//
// Main thread only; nothing is locked.
#pragma once

#include "KLAppContext.h"
#include "KLBatchDoc.h"
#include "KLDocModules.h"
#include "KLPlugin.h"
#include "KLPluginDocSide.h"
#include "KLPluginProxySession.h"
#include "KLPluginSwitchInfo.h"

#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <HBX/HBXPluginInterface.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRQtBase/ZRQtPath.h>

#include <CoreFoundation/CFData.h>

#include <functional>
#include <memory>
#include <stdint.h>
#include <vector>

class HBXDoc;
class HBXDocSaveMsg;
class HBXHost;
class HBXPluginTransaction;
class HBXPreset;
class HBXSettings;

class MavrelVToolbar;
class KLModuleWindow;
class QSignalMapper;
class QTimer;
class QWidget;

class KLPluginMgr : public QObject, public KLDocModules {
  Q_OBJECT

 public:
  // The process's, owned by the application's services (KLAppServices), made on first use.
  static KLPluginMgr* sharedInstance();

  // A manager of its own (tests); the application uses the shared one. The manager asks
  // the services of `context` (copied) and hands it to what it makes.
  explicit KLPluginMgr(const KLAppContext& context);
  ~KLPluginMgr() override;

  // The module folders: the built-in plug-ins folder when it exists, then the folder of
  // the settings' module-folder bookmark when it checks out.
  int32_t initialize();
  void addPluginFolder(const QString& folder) { mFolders.append(folder); }
  const QStringList& pluginFolders() const { return mFolders; }
  // Loads the bundles of every module folder, then chooses the host module.
  int32_t loadPlugins();
  // Scans a folder for "*.hbxplugin" bundles at any depth. Every folder is visited once by
  // its canonical path, so links that loop end.
  void loadPluginsAtPath(const QString& folder);
  // A built-in module that stays its maker's (borrowed interface).
  int32_t addBuiltInPlugin(HBXPluginInterface* instance);
  // A built-in module handed over: the manager keeps it until its shutdown (or its end, when
  // it never shuts down), and deletes it at once when its description fails (the result).
  int32_t addBuiltInPlugin(std::unique_ptr<HBXPluginInterface> module);
  // Starts the modules with the host and settings and puts the buttons of the started
  // modules into the toolbar (borrowed, may be null) in the fixed module order.
  int32_t startupPlugins(HBXHost* host, MavrelVToolbar* toolbar);
  // Shows the collected load errors once (warning box over `parent`) and clears them.
  void reportPluginLoadFailure(QWidget* parent = nullptr);
  // At exit: leaves the current module (with no module to go to), then shuts down, in load
  // order, every module that asks for it, and deletes the built-in modules it was handed
  // (the last handed over first). Runs once; later calls do nothing, so both the window's
  // close and the application's quit may ask for it.
  void shutdown();

  const KLAppContext& context() const { return mContext; }

  KLPlugin* pluginForID(const QString& id) const;
  QString pluginNameForID(const QString& id) const;
  void setHostPlugin(const QString& id) { mHostPlugin = pluginForID(id); }
  KLPlugin* hostPlugin() const { return mHostPlugin; }
  QStringList presetExtensions() const;
  // Preset files dropped or opened: the settings service's own presets (".zrp") are
  // imported at once by one import command; the others go to `importLegacyPresets`.
  void importPresets(const QStringList& paths);
  // Each module gets the paths whose extension equals its preset extension (ignoring case).
  void importLegacyPresets(const QStringList& paths);

  // Batch steps without user interface: the module applies the preset to the document (none
  // for `apply` without one), or makes the document's resized image. -1 when no module has
  // the identifier or it is not a batch module, and for `getResizeImage` without a document;
  // otherwise the first failure of making the module's settings, choosing the preset's
  // recordings for the document's form, or the module's own result.
  int32_t apply(const QString& pluginID, const KLBatchDoc* doc, HBXPreset* preset, __ZRProgress* progress);
  int32_t getResizeImage(const QString& pluginID, const KLBatchDoc* doc, HBXPreset* preset, __ZRProgress* progress);
  // Tells every loaded module, in load order, that a document was saved. A module's failure
  // is its own (it logs it) and does not keep the others from hearing.
  void docDidSave(const HBXDocSaveMsg& message);

  const QList<KLPlugin*>& plugins() const { return mPlugins; }
  const QList<KLPlugin*>& batchPlugins() const { return mBatchPlugins; }
  const QList<KLPlugin*>& buttonPlugins() const { return mButtonPlugins; }
  const QString& loadErrors() const { return mLoadErrors; }
  // Button key (personality or module identifier) to module identifier.
  QMap<QString, QString> buttonKeys() const { return mButtonKeys; }

  // The product's module restriction (empty: none) and default module; the host
  // configuration gives them unless tests set others.
  void setProductRestriction(const QString& ownModuleID, const QString& defaultModuleID);

  // ---- Documents and transactions ------------------------------------------------------------
  // The open documents (borrowed; null: none are ever open).
  void setDocSide(KLPluginDocSide* docs) { mDocs = docs; }
  KLPluginDocSide* docSide() const { return mDocs; }
  // The proxy session whose module runs are handed back to their plug-in (borrowed; null:
  // no session ever runs).
  void setProxySession(KLPluginProxySession* session) { mProxy = session; }
  KLPluginProxySession* proxySession() const { return mProxy; }
  // Asked before leaving the layers module for browse while documents are open (and the
  // warning setting is on): true goes on, false stops the switch. Unset: the Layers
  // module's warning dialog over the main window.
  typedef std::function<bool()> OpenFilesInLayersQuestion;
  void setOpenFilesInLayersQuestion(const OpenFilesInLayersQuestion& question) { mOpenFilesQuestion = question; }
  // The kind of host application the conduit serves (0 none, 2 and 3 the two hosts it
  // knows). Unset: the application's conduit manager.
  void setConduitHostKindQuery(const std::function<int()>& query) { mConduitHostKind = query; }
  // Only while the browse module is current and no batch runs: a new transaction with the
  // paths and no changes; otherwise nothing.
  void beginTransaction(const QString& path) { beginTransaction(QStringList{path}); }
  void beginTransaction(const QStringList& paths);
  // The edit of `source` produced `result`; passed to the transaction, if any.
  void updateItemCompleted(const QString& source, const QString& result);
  HBXPluginTransaction* transaction() const { return mTransaction; }
  int transactionChanges() const { return mTransactionChanges; }

  // ---- Per-photo settings -------------------------------------------------------------------
  // The contexts a store is tagged with.
  static const char kContextSwitchPersonality[];
  static const char kContextSwitch[];
  static const char kContextDeactivate[];
  static const char kContextCloseDoc[];
  // Stores the settings archive as the current module's settings of the photo (nothing for
  // a photo without a catalogue id, or once the document has been in the layers module):
  // 0, 1005 without data, or the services' failure (logged).
  int32_t saveNonDestructiveSettings(const ZRQtPath& path, CFDataRef data, const QString& context);
  // The photo's stored settings of the module become the run's preset (none: the run keeps
  // its preset): 0, 1063 without the services, or their failure (logged).
  int32_t getPresetForPhoto(const ZRQtPath& path, const QString& pluginID, HBXRunInfo& run);
  // +1 in `out`: the current module's stored settings data of the photo (null when it has
  // none or no catalogue id): 0, or the services' failure (logged).
  int32_t getNonDestructiveSettings(const ZRQtPath& path, CFDataRef& out);
  // Whether the user is yet to be told, in this session, that the stored settings of the
  // photo at `path` cannot be read: true once for each photo, which then counts as told
  // wherever it was met. Any thread.
  bool firstNoticeOfUnreadableSettings(const QString& path);
  // Tells the user, once for each photo (as above), that its stored settings cannot be read
  // and that it is shown as shot. Any thread: the warning comes from the main thread's event
  // loop once the caller's work is done, so no load waits on it.
  void tellSettingsUnreadable(const QString& path);
  // The filmstrip's road to another photo in the current non-destructive module: the other
  // photo is opened, the current one closed (its settings stored), and the other handed to
  // the module with its stored settings. 0; 1005 for an empty path, 1003 without a module or
  // when nothing opened, 1025 for a module that keeps no per-photo settings, 1016 when the
  // opened photo is not found; else the failure (logged unless a cancel). Until the current
  // photo is closed any failure leaves the module on it (a photo this call opened is closed
  // again).
  int32_t openDoc(const ZRQtPath& path);
  // The current document goes to the current module's previewer.
  void setupPreviewer();
  // Leaves the current photo of a non-destructive module, storing its settings: 0 (also
  // without a document), 1003 without a module, 1025 for a module that would apply its work.
  int32_t closeDoc();

  // ---- Smart items ------------------------------------------------------------------------
  // A request for a document module whose item is on the smart target layer becomes the
  // re-edit of that item (its place, its settings as the preset, `reedit`).
  void updateSwitchInfoForReedit(KLPluginSwitchInfo& request);
  // The layers pane's road: the item is re-edited in the module that re-runs it (a queued
  // switch). Always 0.
  int32_t editSmartItem(int layer, int item);
  // For a request that re-edits an item: the layer shows what the older steps made, and the
  // re-edit is under way from then on. 0 or the replay's failure.
  int32_t prepareLayerForSmartEditing(KLPluginSwitchInfo& request);
  // The module's result goes into the smart target layer as a smart item: the re-edited one,
  // else a new newest one. `written`: whether an item took it (the run's own undo step is
  // not wanted then). 0 or the failure.
  int32_t postProcessTargetLayer(bool& written);
  void endSmartItemEdit();
  bool isTargetLayerSmart() const { return currentDoc().exists && currentDoc().targetLayerSmart; }
  const KLLayerEditInfo& smartEdit() const { return mSmartEdit; }
  const QString& smartEditModuleID() const { return mSmartEditModuleID; }

  // ---- Switching --------------------------------------------------------------------------
  // The window the modules run in (borrowed; may be null in tests of the registry).
  void setMainWindow(KLModuleWindow* window) { mWindow = window; }
  KLModuleWindow* mainWindow() const { return mWindow; }
  // The window's widget, which the manager's questions and warnings stand over; null
  // without a window.
  QWidget* mainWindowWidget() const;
  // The general request: true when the switch was started.
  bool switchToPluginID(KLPluginSwitchInfo& request);
  // The host module of the settings.
  void switchToDefaultPlugin();
  // The switch proper, after validation: 0 or the error of a failed preparation.
  int32_t switchToPlugin(KLPluginSwitchInfo& request);
  // Leaves the current module (the Done and Cancel buttons).
  void exitPlugin(HBXExitMode mode) { exitPlugin2(mode, kSwitchPluginModeNow, true); }
  void exitPlugin2(HBXExitMode mode, SwitchPluginMode switchMode, bool askToConfirm);
  // True when the module buttons are disabled; else only when no event is queued or running.
  bool canSwitch() const;
  void clearPluginEvents();
  // The buttons' enabled state; `keepPersonalities` 0 disables document modules with
  // personalities, -1 keeps the last choice.
  void setPluginsEnabled(bool enable, int keepPersonalities);
  void updateModuleButtonCheckState();
  // The events wait while disabled (the editing module finishing its preview update).
  void setPluginEventsEnabled(bool enabled);
  bool pluginEventsEnabled() const { return mEventsEnabled; }

  int32_t deactivatePlugin(KLPluginSwitchInfo& request);
  void activatePlugin(KLPluginSwitchInfo& request);
  void activatePlugin2(KLPluginSwitchInfo& request);
  void changeEnvironment(KLPluginSwitchInfo& request);
  int32_t switchPersonality(KLPluginSwitchInfo& request);
  bool isCropAvailable() const;

  KLPlugin* currentPlugin() const { return mCurrent; }
  // The current module's identifier, empty when none is current.
  QString curPluginID() const;
  // Whether the module of the identifier (the current one when none has it) shows its photos
  // in the new previewer; false while no module is current.
  bool doesPluginUseNewPreviewer(const QString& pluginID) const;
  // What the document manager asks of the modules.
  QString currentModuleID() const override { return curPluginID(); }
  bool isModuleInstalled(const QString& moduleID) const override { return pluginForID(moduleID) != nullptr; }
  QString moduleName(const QString& moduleID) const override {
    const KLPlugin* module = pluginForID(moduleID);
    return module != nullptr ? module->info().name : QString();
  }
  bool isModuleNonDestructive(const QString& moduleID) const override;
  bool moduleUsesNewPreviewer(const QString& moduleID) const override { return doesPluginUseNewPreviewer(moduleID); }
  bool currentModuleAllowsMaskBrushing() const override {
    return mCurrent == nullptr || mCurrent->info().allowsMaskBrushing;
  }
  int32_t applyModule(const QString& moduleID, const KLBatchDoc* doc, HBXPreset* preset,
                      __ZRProgress* progress) override {
    return apply(moduleID, doc, preset, progress);
  }
  const QString& currentPersonality() const { return mCurrentPersonality; }
  KLPlugin* previousPlugin() const { return mPrevious; }
  bool filmstripViewAllowed() const { return mFilmstripViewAllowed; }
  int pendingEventCount() const { return mEvents.size(); }
  bool pluginsEnabled() const { return mButtonsEnabled; }
  // Runs one tick of the event queue (the timer's slot; tests call it to step).
  void pluginEventSlot();
  // The event timer's interval (0; tests stop it to step the queue by hand).
  QTimer* eventTimer() const { return mEventTimer; }

 public slots:
  // The module buttons' slot: the button's key (module or personality identifier).
  void switchToPluginSlot(const QString& key);

 signals:
  // A module button was clicked: the button's key.
  void moduleButtonClicked(const QString& key);
  // Every activation.
  void pluginSwitched(KLPlugin* plugin);
  // The end of every deactivation.
  void pluginDeactivated(const KLPluginDeactivateInfo& info);

 private:
  int32_t runBatch(const QString& pluginID, const KLBatchDoc* doc, HBXPreset* preset, __ZRProgress* progress,
                   bool resize);
  void loadPlugin(const QFileInfo& bundle);
  void addPlugin(KLPlugin* plugin);  // takes a reference
  void chooseHostPlugin();
  void pushEvent(const KLPluginSwitchInfo& request, KLPluginEventType type);
  void runEvent(KLPluginEvent* event);
  void handFiles(KLPluginSwitchInfo& request);
  bool environmentChangeNeeded(const KLPluginSwitchInfo& request) const;
  static QString environmentOf(const KLPluginSwitchInfo& request);
  void getSelectionForPluginSwitch(KLPluginSwitchInfo& request);
  void deactivateSettings(KLPlugin* plugin);
  KLPluginDocState currentDoc() const;
  // Ends the undo step of the module run under way, if one waits.
  void endModuleRun(KLPluginDocSide::ModuleRunEnd end);
  // Opens the request's files for the switch; false stops the request. `opened`: how many;
  // `marked`: the current document was marked to close with the switch.
  bool openFilesForSwitch(KLPluginSwitchInfo& request, KLPlugin* target, QStringList files, int& opened, bool& marked);
  void settleDocumentOnLeaving(KLPlugin* module, const KLPluginSwitchInfo& request, const KLPluginDocState& doc);
  // The proxy run's module was left on purpose: its result goes back to the plug-in and
  // its document closes unsaved. True when the application is to quit (the document had
  // no home module).
  bool endProxyRun(KLPlugin* module, HBXPreset* preset, const KLPluginDocState& doc);
  void releaseTransaction();
  // The handed-over modules leave every list and are deleted, the last handed over first.
  void releaseOwnedModules();
  static bool isCameraRaw(const QString& path);

  const KLAppContext mContext;
  QList<KLPlugin*> mPlugins;  // one reference each, load order
  // The settings stores lent to the started modules: written out when the modules have shut
  // down, deleted after the modules are released.
  std::vector<std::unique_ptr<HBXSettings>> mModuleSettings;
  // The built-in modules handed over, in the order they came; their entries in mPlugins
  // lend them.
  std::vector<std::unique_ptr<HBXPluginInterface>> mOwnedModules;
  QList<KLPlugin*> mBatchPlugins;
  QList<KLPlugin*> mButtonPlugins;
  QStringList mFolders;
  QSet<QString> mVisitedFolders;  // canonical paths scanned during loadPlugins
  QString mLoadErrors;
  KLPlugin* mHostPlugin = nullptr;  // lent from mPlugins
  HBXHost* mHost = nullptr;         // borrowed
  MavrelVToolbar* mToolbar = nullptr;
  QSignalMapper* mMapper = nullptr;  // child
  QMap<QString, QString> mButtonKeys;
  QString mOwnModuleID;
  QString mDefaultModuleID;
  bool mProvidesExtensions = false;  // installed the open requests' extension provider
  bool mShutDown = false;

  KLPluginDocSide* mDocs = nullptr;  // borrowed
  KLPluginProxySession* mProxy = nullptr;  // borrowed
  OpenFilesInLayersQuestion mOpenFilesQuestion;
  std::function<int()> mConduitHostKind;
  HBXPluginTransaction* mTransaction = nullptr;  // one reference, or null
  int mTransactionChanges = 0;
  QMutex mUnreadableLock;         // guards mToldUnreadable
  QSet<QString> mToldUnreadable;  // photos whose unreadable settings the user was told of

  // Switch state.
  KLModuleWindow* mWindow = nullptr;   // borrowed
  KLPlugin* mCurrent = nullptr;      // lent from mPlugins
  KLPlugin* mPrevious = nullptr;     // lent from mPlugins
  QString mCurrentPersonality;
  QList<KLPluginEvent*> mEvents;     // one reference each
  QTimer* mEventTimer = nullptr;     // child
  bool mEventRunning = false;
  bool mEventsEnabled = true;
  bool mButtonsEnabled = true;
  int mKeepPersonalities = 1;
  KLLayerEditInfo mSmartEdit;
  QString mSmartEditModuleID;
  bool mFilmstripViewAllowed = false;
  // A document module's run has an undo step waiting with the document side.
  bool mModuleRunPending = false;
};
