// ZRExploreDSWatcher: follows folders on disk (inotify) and tells observers what changed
// in them, on the watcher's own thread.
//
// Each watched folder reports the entries directly inside it: 2 added, 3 removed, 4 changed
// (written and closed), and a move or rename as one pair of kind 5 entries, the old place
// (flag false) then the new one (flag true), told to the observers of both folders. A
// move whose other half never comes (the entry went to or came from an unwatched place)
// becomes a removal once the move window has passed, or an addition with the flag true.
// An addition with the flag false is an entry created here: a file may still be being
// written then, and its change follows once it is written and closed.
//
// Pauses are counted: while any caller's pause holds, nothing is reported, but nothing is
// lost either: the folders touched meanwhile are reported for a rescan at the last resume.
// When the kernel's queue overflows, every watched folder is reported for a rescan (logged
// once). A folder refused a watch by the system's limit is still followed, late: it is
// reported for a rescan at every look-again interval, at overflows and when a pause ends.
//
// Thread-safe; observers are borrowed and called without the watcher's lock, so they may
// call the watcher. An observer must be unwatched before it goes.
#pragma once

#include <ZRQtExplore/ZRExploreDSPathResult.h>
#include <ZRQtExplore/ZRQtExploreExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <chrono>
#include <memory>
#include <stdint.h>

class ZRQTEXPLORE_EXPORT IZRExploreDSWatcherObserver {
 public:
  virtual ~IZRExploreDSWatcherObserver() = default;
  // What changed inside the watched folder (in the order it happened).
  virtual void dataSourceChanged(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) = 0;
  // The folder's changes were not all seen: look at it again as a whole.
  virtual void dataSourceNeedsRescan(const ZRQtPath& folder) = 0;
};

class ZRQTEXPLORE_EXPORT ZRExploreDSWatcher {
 public:
  // A watcher with its thread running; null (logged) when the system gives no inotify.
  static std::unique_ptr<ZRExploreDSWatcher> create();
  virtual ~ZRExploreDSWatcher() = default;

  // Watches the folder for the observer (a second observer of a folder shares its watch).
  // 0; 1005 for an empty path; the system's error number when the folder cannot be
  // watched. ENOSPC (the watch limit is reached, logged once) still registers the observer,
  // which then hears only rescans of the folder (see above) until it is unwatched.
  virtual int32_t watchPath(const ZRQtPath& folder, IZRExploreDSWatcherObserver* observer) = 0;
  // Ends the observer's watch of the folder; every watch of the observer with an empty
  // path. Returns once no call to the observer runs any more.
  virtual void unwatchPath(const ZRQtPath& folder, IZRExploreDSWatcherObserver* observer) = 0;
  virtual bool isWatched(const ZRQtPath& folder) const = 0;

  // Counted, as the catalogue's pauses: see above. A resume without a pause gives 1005.
  virtual int32_t pause() = 0;
  virtual int32_t resume() = 0;

  // The application's own file operations. While one runs its changes are no news from
  // outside: begin pauses the watcher and end resumes it (counted with the pauses above),
  // so the folders it touched are looked at once again when it is over. A folder the
  // operation takes away or moves elsewhere (announced between begin and end) is not looked
  // at again, nor anything below it: the operation has brought the catalogue along itself.
  virtual int32_t fileOperationBegin() { return pause(); }
  virtual void fileOperationRemovesFolder(const ZRQtPath& folder) { (void)folder; }
  virtual void fileOperationMovesFolder(const ZRQtPath& from, const ZRQtPath& to) {
    (void)from;
    (void)to;
  }
  virtual int32_t fileOperationEnd(bool rescan) {
    (void)rescan;
    return resume();
  }

  // Reports each of the folders to its observers for a rescan, on the watcher's thread (held
  // back while paused, as everything else), so a caller on another thread does not wait for
  // the work a rescan sets off. Folders nobody watches are passed over.
  virtual void rescanFolders(const QStringList& folders) = 0;

  // How long the first half of a move waits for its second half (100 ms by default).
  virtual void setMoveWindow(std::chrono::milliseconds window) = 0;
  // How often folders beyond the watch limit are reported for a rescan (60 s by default).
  virtual void setLookAgainInterval(std::chrono::milliseconds interval) = 0;
  // For tests: at most this many folders get a watch; more answer ENOSPC as the kernel would.
  virtual void simulateWatchLimit(int32_t watches) = 0;
  // For tests: handles the kernel's overflow as if it had come.
  virtual void simulateOverflow() = 0;
  // For tests: whether the folder changed while paused (its rescan waits for the resume).
  virtual bool touchedWhilePaused(const ZRQtPath& folder) const = 0;
};
