// BRSourcesControl: the folder browsed when nothing else is known (the default source), and
// the folders whose files the preview watcher follows. Main thread.
#pragma once

#include "BRServices.h"

#include <ZRQtBase/ZRQtPath.h>

#include <QList>

#include <functional>

class BRPreviewWatcher;

// Where the default source comes from. Each has a default that asks the system; tests put
// their own in place.
struct BRDefaultSourceProviders {
  std::function<QList<ZRQtPath>()> favorites;      // catalogued folders as displayed
  std::function<QList<ZRQtPath>()> volumes;        // mounted volumes as displayed
  std::function<QList<ZRQtPath>()> cloudServices;  // cloud-service folders as displayed
  std::function<ZRQtPath()> pictures;              // the user's pictures folder
  std::function<bool()> sandboxed;
  // Asks the user for a folder when none was found; empty: none chosen.
  std::function<ZRQtPath()> prompt;
  static BRDefaultSourceProviders systemProviders(const BRServices& services);
};

class BRSourcesControl {
 public:
  // What the part reads of the rest of the module; each answers now, when asked.
  struct Module {
    std::function<void(const ZRQtPath&, bool resetSearch)> openPath;
    // Null until start-up makes it (and after it is gone).
    std::function<BRPreviewWatcher*()> previewWatcher;
  };

  // The providers start as the system's.
  BRSourcesControl(const BRServices& services, Module module);

  void setDefaultSourceProviders(const BRDefaultSourceProviders& providers) { mProviders = providers; }
  // Opens the first catalogued folder that exists, else the first displayed volume (the
  // pictures folder in a sandbox), else the first cloud folder that exists, else what the
  // user chooses; nothing when the user chooses nothing.
  void selectDefaultSource() { openDefaultSource(true); }
  // The same; with `mayAsk` false the user is never asked for a folder. False when nothing
  // was opened.
  bool openDefaultSource(bool mayAsk);

  // The folders are remembered even without a watcher; 0 and nothing watched without one.
  int32_t watchPath(const ZRQtPath& path);
  void unwatchPaths();
  QList<ZRQtPath> watchedPaths() const { return mWatchedPaths; }
  void pauseFileWatchers(bool pause);
  bool fileWatchersPaused() const { return mWatchersPaused; }

 private:
  QList<ZRQtPath> displayedFavorites() const;

  Module mModule;
  BRDefaultSourceProviders mProviders;
  bool mWatchersPaused = false;
  QList<ZRQtPath> mWatchedPaths;
};
