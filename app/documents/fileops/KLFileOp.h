// KLFileOp: the base of the browser's seven file operations (copy, move, trash, restore
// from the trash, delete, new folder, rename). It owns the life of one operation: the
// preflight on the main thread that finds name collisions and asks how to resolve them,
// the begin, complete and end messages to the browser's delegate through the file-operation
// service, the background job that does the file work under the shared modal progress
// window, the progress stages, and the error shown when the operation fails.
//
// Every step works on the user's files, so none ever replaces anything: an item that is in
// the way is refused (EEXIST) unless the user chose "Replace", and then it goes to the trash
// with its catalogue records (the item remembers where, so undoing brings it back) before
// the new item is renamed into its place. Copies appear whole or not at all (ZRQtPathUtils).
// Each item's destination is recorded only once its step has put it there, so the
// processed groups say exactly what happened and an undo turns back only that; a partly
// done operation is reported with its code and can still be undone. Recursive deletes and
// the trash never follow symbolic links.
//
// Results: 0; 1007 cancelled (never logged or shown); otherwise the platform's error number
// of the failing step (EEXIST for a taken name, ENOENT for a missing item) or a service's
// code. Both the platform's numbers and the file layer's old codes (516, 4) are recognised
// by the error classes below.
//
// Threads: apply, the preflight, its questions, the messages and reportError run on the
// main thread. Unless synchronous, the steps run as the operation's job on a pool worker while the
// main thread sits in the modal progress loop and then waits for it; only the worker
// touches the groups meanwhile. The catalogue, settings and preview services are called
// from the worker; the run is one catalogue write session and one sidecar batch of the
// settings service, so its records commit together and each sidecar is written once, at
// its end (a failure of either is the run's result when the steps succeeded). A copy
// gives its photos their settings on a thread of its own beside the worker's catalogue
// writes (KLFileOpSettingsCopier, which then holds the sidecar batch). One run per object.
#pragma once

#include "KLFileOpItemGroups.h"
#include "KLFileOpMsg.h"
#include "KLFileOpServices.h"
#include "KLFileOpTypes.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <ZRQtBase/ZRQtJob.h>
#include <QUrl>

class KLFileOpCopyAhead;
class ZRExplorePhoto;
class KLFileOpSettingsCopier;

class KLFileOp : public ZRQtJob {
  Q_OBJECT

 public:
  // Retains the groups; reports to the file operations' service of `services` (copied) and
  // asks it for the progress window, the window its messages stand over and the catalogue,
  // preview and per-photo settings services.
  KLFileOp(const KLFileOpServices& services, KLFileOpCmd command, KLFileOpItemGroups* groups);
  ~KLFileOp() override;

  // Runs the operation (see the header comment) and returns its result.
  int32_t apply();
  // +1: createCopyNoChildren of every processed group, in order.
  KLFileOpItemGroups* processedItemsCopy() const;
  int32_t numFilesProcessed() const { return mProcessed; }
  int32_t numFilesFailed() const { return mFailed; }
  int32_t result() const { return mResult; }
  KLFileOpCmd command() const { return mCommand; }
  // Retains the new groups before releasing the old ones.
  void setSourceGroups(KLFileOpItemGroups* groups);
  KLFileOpItemGroups* sourceGroups() const { return mSourceGroups; }
  KLFileOpItemGroups* processedGroups() const { return mProcessedGroups; }
  void setSynchronous(bool synchronous) { mSynchronous = synchronous; }
  bool synchronous() const { return mSynchronous; }
  void setContext(KLFileOpContext context) { mContext = context; }
  KLFileOpContext context() const { return mContext; }
  bool modeFlag() const { return mModeFlag; }

  // "Copy Item(s)", "Move Item(s)", "Delete Item(s)" (trash and delete), "Create Folder",
  // "Rename Item(s)"; the restore has no title.
  static QString operationText(KLFileOpCmd command);
  static bool isFileExistsError(int32_t code);
  static bool isNoSuchFileError(int32_t code);
  // Access denied, no permission to read or to write: shown as a busy file.
  static bool isFileTemporarilyUnavailableError(long code);
  // The path of a local file URL; empty for any other URL (remote and other schemes are
  // never taken for files).
  static QString createPathFromUrl(const QUrl& url);
  static QStringList createPathListFromUrls(const QList<QUrl>& urls);

  // The collision question for one group: true to go on (the group's resolution or skip
  // flag is set), false for "Stop". `applyToAll` receives the check box.
  bool collisionQuestion(KLFileOpCmd command, int remaining, KLFileOpItemGroup* group, bool& applyToAll);
  // The preflight of copies and moves (collisions looked for only by those two). +1 in
  // `processed`; false when the user stopped it.
  bool createPreflightItems(KLFileOpItemGroups* source, KLFileOpCmd command, KLFileOpItemGroups*& processed);
  // Every source group, no checks.
  bool createPreflightItemsRestore(KLFileOpItemGroups* source, KLFileOpItemGroups*& processed);

  // Shows and logs a failure (nothing for 0 and 1007).
  virtual void reportError(int32_t code, const QString& operation);

 protected:
  void run() override;
  // false when stopped.
  virtual bool createPreflightItems();
  virtual int32_t doFileOp();
  virtual int32_t doFileOpStart();
  virtual int32_t doFileOpSelf(KLFileOpItemGroup* group, int index) = 0;
  virtual int32_t doFileOpEnd();
  // Whether the photos' settings are given on a thread of their own (the copy's).
  virtual bool givesSettingsBeside() const { return false; }

  // Progress (nothing when synchronous): 1007 once the user cancelled.
  int32_t beginStage(const QString& text, int32_t count);
  int32_t reportProgress(int32_t value, const QString& name);
  int32_t endStage();

  // ---- Steps shared by the operations (KLFileOpSteps.cpp) ----------------------------------
  // Counts what a copy will copy, listing folders into their items' children.
  int32_t loadGroups(KLFileOpItemGroups* groups);
  int32_t loadGroup(KLFileOpItemGroup* group);
  int32_t loadItem(KLFileOpItem* folder);
  int32_t processGroups(KLFileOpItemGroups* groups);
  int32_t processGroup(KLFileOpItemGroup* group);
  int32_t processFile(KLFileOpItemGroup* group, KLFileOpItem* item, const ZRQtPath& destinationFolder);
  int32_t processFolder(KLFileOpItemGroup* group, KLFileOpItem* item, const ZRQtPath& destinationFolder);
  // Copies the item's source to `destination` (which must be free, unless `replace`: then
  // what is there goes to the trash just before the finished copy is renamed into its
  // place) and gives a photo's copy its records and settings.
  int32_t copyFile(KLFileOpItem* item, const ZRQtPath& destination, bool replace = false);
  // Deletes the path for good with its catalogue records and settings.
  int32_t deleteFile(KLFileOpItem* item, const ZRQtPath& path);
  // Moves the item; its catalogue records and settings follow.
  int32_t moveFile(const ZRQtPath& source, const ZRQtPath& destination);
  // The path's catalogue records and the settings of every photo at or below it go.
  int32_t removeServiceData(const ZRQtPath& path);
  // The copy's catalogue record with the source photo's metadata properties, and the source's
  // settings and sidecar metadata (the settings service then writes the copy's sidecar); a
  // source the catalogue did not know gets a record too, and the copy's sidecar is written
  // from what the copy has. `known`: the source's record when it was read already (the
  // call takes its reference).
  int32_t assignRecords(const ZRQtPath& source, const ZRQtPath& destination, ZRExplorePhoto* known = nullptr);
  void cancelBrowseProcessing(const ZRQtPath& path, bool wait);
  int32_t deleteGroup(KLFileOpItemGroup* group);
  // Sends what is at `path` to the trash with its snapshot, recorded on `item` as what it
  // replaced. 0 when nothing is there.
  int32_t trashWhatIsInTheWay(KLFileOpItem* item, const ZRQtPath& path);
  // A settings sidecar that moves or is renamed onto the place of one that serves no file
  // there (left behind by a photo that went) sends that one to the trash first, as what it
  // replaced, so that it goes with its photo as the file it is and the undo brings the one
  // in the way back. One that serves a file there (a twin of the photo) stays: the settings
  // service writes the photo's settings into it. 0 when nothing was in the way.
  int32_t clearSidecarInTheWay(KLFileOpItemGroup* group, KLFileOpItem* item, const ZRQtPath& destination);

  const KLFileOpServices mServices;
  KLFileOpCmd mCommand = kFileOpCmdNone;
  KLFileOpContext mContext = kFileOpContextBrowser;
  int32_t mResult = 0;
  int32_t mProcessed = 0;
  int32_t mTotalFiles = 0;
  bool mModeFlag = false;
  bool mSynchronous = false;
  int32_t mFailed = 0;
  KLFileOpItemGroups* mSourceGroups = nullptr;     // one reference
  KLFileOpItemGroups* mProcessedGroups = nullptr;  // one reference

 private:
  // Whether the processed groups record anything the operation did.
  bool didAnything() const;

  QElapsedTimer mProgressShown;  // since the window was last given a value (the worker's)
  // The copies of the folder being copied now, run ahead on helper threads (processFolder's,
  // in the operation's run); null outside a folder.
  KLFileOpCopyAhead* mCopyAhead = nullptr;
  // The run's settings thread when givesSettingsBeside (run's, in the operation's run).
  KLFileOpSettingsCopier* mSettingsCopier = nullptr;
};
