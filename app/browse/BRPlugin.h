// BRPlugin: the browse module as the module manager sees it: the one object that implements
// the module interface for browsing. It owns the browse controller and the browse undo
// stack (one command), describes the module, is started and shut down once, activated and
// deactivated at every switch, hands the selection to editing modules and takes files handed
// to it. A process-wide singleton; the module bundle "KestinBrowse.hbxplugin" hands this
// object to the module manager. Main thread.
#pragma once

#include "BRActionMap.h"

#include <HBX/HBXPluginBase.h>
#include <HBX/HBXUndoStack.h>

#include <ZRQtCore/ZRExploreKey.h>
#include <ZRQtCore/ZRQtPath.h>

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QShortcut>
#include <QStringList>

class BRController;
class KLFileOpServiceDelegateShared;
class HBXPluginTransaction;
class QMenu;
class QTimer;

class BRPlugin : public HBXPluginBase {
  Q_OBJECT

 public:
  static BRPlugin* sharedInstance();
  // The singleton if it was made, else null (for services that must not make it).
  static BRPlugin* existingInstance();

  int32_t info(HBXPluginInfo& info) override;
  int32_t startup(HBXHost* host, HBXSettings* settings) override;
  int32_t shutdown() override;
  int32_t activate(HBXRunInfo& run) override;
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) override;
  int32_t filesToOpenOnSwitch(QStringList& files, HBXDocContextMap*& contexts) override;
  int32_t handleFiles(QStringList files) override;
  int32_t docDidSave(const HBXDocSaveMsg& message) override;
  // The launch welcome is over: sidecar conflicts may now be put to the user.
  void showWelcomeOnFirstLaunchFinished() override;
  bool welcomeFinished() const { return mWelcomeFinished; }

  BRController* controller() const { return mController; }
  HBXUndoStack* undoStack() { return &mUndoStack; }
  bool browseTabSelected() const { return mBrowseTabSelected; }
  bool refreshGridOnActivate() const { return mRefreshGridOnActivate; }

  void selectedPaths(QStringList& paths) const;
  void selectedPaths(QList<ZRQtPath>& paths) const;
  QStringList selectedPathsSortedForEdit() const;
  void pushUndoAction(QUndoCommand* command) { mUndoStack.push(command); }
  // A proxy of the file-operation service's latest operation on the browse undo stack, so
  // the module's Undo and Redo reach it (pushed after each file operation that ran).
  void addFileOpServiceUndoProxy();
  // The file operations' delegate of the browse grid (null before start-up).
  KLFileOpServiceDelegateShared* fileOpDelegate() const { return mFileOpDelegate; }
  void clearUndoStack() { mUndoStack.clear(); }
  void trackFeature(CFStringRef feature);
  // Moves the browse disk caches below the destination (a folder that already ends with
  // the cache folder's name) behind a progress window: 0 or the code.
  int32_t moveBrowseCache(const ZRQtPath& destination);
  void invalidateAndUpdate(const ZRExploreKey& key);
  // Makes the local folders of the cloud services catalogue folders: the first error or 0.
  int32_t configureCloudSources();
  // Adds the files an editing module produced (those saved under a new name) to the album
  // the user came from, at once and not undoable (BRPluginAlbums.cpp).
  int32_t addTransactionItemsToAlbum(HBXPluginTransaction* transaction, const ZRExploreKey& album);
  // Restores the location, view and selection on activation (see activate).
  void activateView(HBXPluginTransaction* transaction, HBXViewIndex viewIndex);
  // Backspace moves the selection to the trash (or out of the album) while the module is
  // active, from the grid, detail and compare views only: every other widget of the window
  // (the panes' lists and trees, text fields) keeps the key for itself. Made by the
  // activation, gone with the deactivation; one under key 1 while active.
  void createShortcutKeys();
  void destroyShortcutKeys();
  QShortcut* shortcut(int key) const { return mShortcuts.value(key); }
  // Whether the keyboard focus lies in one of the host's browse views.
  bool browseViewHasFocus() const;
  // The browse menus' entries made at run time.
  BRActionMap& actionMap() { return mActionMap; }
  // The "Edit in …" entries of the loaded modules into the File menu; choosing one opens the
  // browse selection in that module (or personality).
  void buildEditInMenuItems(QMenu* menu);
  // Appends the developers' metadata entries to the menu while "BrowseDebug" is on; the
  // menu is left alone otherwise.
  void addDebugMenuEntries(QMenu* menu);
  // The one-second statistics timer: runs from start-up to shut-down while "BrowseDebug"
  // is on; null until it was first needed.
  QTimer* performanceTimer() const { return mPerformanceTimer; }

 public slots:
  void onFoldersPreferencesChanged();
  // The metadata of the first selected photo, in a box or saved to a chosen file.
  void onShowMetaData();
  void onDumpMetaData();
  // Catalogues a folder the developer chooses.
  void onCatalogFileSystem();
  // Puts the grid's current statistics into the performance overlay.
  void onUpdatePerformanceStats();

 private:
  BRPlugin();
  ~BRPlugin() override;

  HBXUndoStack mUndoStack;
  BRController* mController = nullptr;  // owned
  bool mStateMade = false;
  bool mBrowseTabSelected = true;
  bool mRefreshGridOnActivate = false;
  bool mWelcomeFinished = false;
  QList<QMetaObject::Connection> mActiveConnections;
  QTimer* mPerformanceTimer = nullptr;  // a child
  QMap<int, QPointer<QShortcut>> mShortcuts;
  BRActionMap mActionMap;  // children of the host window while active
  KLFileOpServiceDelegateShared* mFileOpDelegate = nullptr;  // one reference, made at start-up
};
