// KLConduitEnv: what the conduit asks of the rest of the application — the module manager,
// the main window, the document manager, the batch manager, the module wizard, the catalogue
// and the albums pane — in one place, so the session's state machine can be driven in tests
// without the whole application. KLConduitAppEnv is the application's own.
//
// Main thread only.
#pragma once

#include <CoreFoundation/CFDictionary.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdint.h>

class HBXPreset;

// Why the application cannot do what a request asked, as the user is told it: a box's
// title and its text.
struct KLConduitRefusal {
  QString title;
  QString text;
};

class KLConduitEnv {
 public:
  virtual ~KLConduitEnv() = default;

  // ---- Modules and windows ----
  // A document module is current, or a modal window is up.
  virtual bool isBusy() = 0;
  // The module manager knows a module of the identifier.
  virtual bool moduleLoaded(const QString& pluginID) = 0;
  // Whether the module of the identifier edits smart photos; false when unknown.
  virtual bool moduleEditsSmartPhotos(const QString& pluginID) = 0;
  // The current module's identifier; empty when none is current.
  virtual QString currentModuleID() = 0;
  virtual void switchToModule(const QString& pluginID) = 0;
  // Leaves the current module with the cancel exit mode.
  virtual void cancelCurrentModule() = 0;
  virtual void clearModuleEvents() = 0;
  virtual void bringMainWindowToFront() = 0;
  virtual void activateMainWindow() = 0;
  virtual bool launchFinished() = 0;
  // Quits the application through the main window's close path.
  virtual void quit() = 0;

  // ---- Questions and warnings ----
  virtual void warn(const QString& title, const QString& text) = 0;
  // Create 3, Merge 2, Cancel or closed 0.
  virtual int askMergeLayers() = 0;
  // Smart Photo 2, Normal Photo 3, Cancel 0, closed otherwise 1; `always` is the check box.
  virtual int askConduitPSD(bool& always) = 0;
  virtual int conduitPSDSetting() = 0;
  virtual void setConduitPSDSetting(int value) = 0;
  // Adds the Lightroom round-trip options to the dictionary.
  virtual void addLightroomOptions(CFMutableDictionaryRef reply) = 0;

  // ---- Documents ----
  virtual bool hasCurrentDocument() = 0;
  virtual int openDocumentCount() = 0;
  virtual bool isSmartPhoto(const QString& path) = 0;
  // One open request for the layers module: edit action 1 (the files themselves) or 2
  // (added as layers to the current document), run mode 2 for the former; `smart` marks
  // the edit options smart. True when something opened.
  virtual bool openForLayers(const QStringList& files, int editAction, bool smart) = 0;

  // ---- Processing ----
  // Starts a batch of the files; `completed` is called once, when it ends (true: cancelled).
  // False when it could not start (and `completed` is never called).
  virtual bool runBatch(const QStringList& files, const QString& pluginID, HBXPreset* preset, bool exportModule,
                        int hostKind, const std::function<void(bool)>& completed) = 0;
  virtual void cancelExport() = 0;
  // Starts the module wizard; `completed` is called once, at its end.
  virtual void runWizard(const QStringList& files, const QString& pluginID, const QString& personality, bool smart,
                         const std::function<void()>& completed) = 0;

  // ---- Catalogue and albums ----
  virtual bool catalogueAvailable() = 0;
  virtual bool catalogueReady() = 0;
  // Scans the watched folders and updates the photo from its "cvx" sidecar; 1016 when the
  // catalogue has no record of the photo after discovering it five times.
  virtual int32_t updatePhotoFromSidecar(const QString& photo) = 0;
  virtual int32_t discoverPhoto(const QString& photo) = 0;
  virtual bool browseModuleAvailable() = 0;
  // Whether the name is one the album name dialog takes (one file-name component, not
  // empty, not too long).
  virtual bool albumNameValid(const QString& name) = 0;
  virtual bool albumNameUnique(const QString& name) = 0;
  virtual int32_t createAlbum(const QString& name, const QStringList& photos) = 0;
  // The browse controller's catalogued-folders overview, and each folder that can be
  // catalogued added once the user confirms it (asked after the request is answered, never
  // while it waits), then a scan of the watched folders. The reasons of the folders that
  // cannot be catalogued (missing, no folder, not on a supported volume) are returned at
  // once, without a box.
  virtual QList<KLConduitRefusal> addCataloguedFolders(const QStringList& folders) = 0;
};
