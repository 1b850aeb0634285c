// PCUndoCmdPaste: pastes copied settings onto the open photo and onto catalogue photos, as
// one undo step. Merge mode pastes the parts of the part mask (kParts… bits of
// PCStackCtrlr); sync mode gives each photo the archive's develop, effects and local
// adjustments. Without a stack controller the open photo is left alone.
//
// Pushing runs redo: the open photo changes on the main thread (a snapshot of its whole
// stack is taken first, once), then the catalogue pass runs in the command's job on a pool
// worker under the provider's modal progress. Before the first change every record of every
// target photo is copied (once; later runs reuse them even if the photos' sidecars
// changed), so undo writes them back.
//
// A failed or cancelled catalogue pass restores the photos already changed and the open
// photo, keeps the pass's code as the result, runs no completion and makes the command
// obsolete: the undo stack drops it. A catalogue undo goes on past failures of single
// photos and answers the first failure.
//
// The completion runs on the worker thread after a successful run; the caller posts any
// user-interface work to the main thread. The command's maps and lists are touched by one
// thread at a time: the main thread until the worker starts, the worker until it ends.
#pragma once

#include "KLServiceAsk.h"

#include <ZRCore/CBaseProgress.h>

#include <CoreFoundation/CFData.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <ZRQtBase/ZRQtJob.h>
#include <QUndoCommand>

#include <functional>
#include <stdint.h>

class IZRNDProgressProvider;
class PCStackCtrlr;
class PCStackSnapShot;
class ZRNDPresetWrapper;
class ZRNDService;

class PCUndoCmdPaste : public QUndoCommand, public ZRQtJob {
 public:
  // Retains the archive and the stack controller, takes the provider over (may be null)
  // and the per-photo settings `photoSettings` answers now (with a reference for it; null
  // while they are stopped).
  PCUndoCmdPaste(const KLServiceAsk<ZRNDService*>& photoSettings, CFDataRef archive, bool merge, int32_t parts,
                 PCStackCtrlr* stackCtrlr, const QStringList& photoIds, IZRNDProgressProvider* progressProvider,
                 std::function<void()> completion);
  ~PCUndoCmdPaste() override;

  void redo() override;
  void undo() override;

  // The catalogue pass of a redo or undo on the worker thread: the result.
  int32_t execute();
  // The catalogue parts alone, on the calling thread.
  int32_t doRedo();
  int32_t doUndo();

  int32_t result() const { return mResult; }
  // Which catalogue photos the last redo changed.
  bool done(const QString& photoId) const { return mDone.value(photoId, false); }

 protected:
  void run() override;

 private:
  int32_t loadPriorRecords();
  int32_t pasteOnto(const QString& photoId);
  // The open photo back to its snapshot, and its views told.
  int32_t restoreOpenPhoto();

  ZRNDService* mService = nullptr;                  // one reference
  IZRNDProgressProvider* mProvider = nullptr;       // owned
  CFDataRef mArchive = nullptr;                     // retained
  int32_t mParts = 0;
  bool mMerge = true;
  PCStackCtrlr* mStackCtrlr = nullptr;              // retained
  QStringList mPhotoIds;
  bool mPriorLoaded = false;
  // Photo id → setting type → copy of the record before the first change (one reference
  // each).
  QMap<QString, QMap<QString, ZRNDPresetWrapper*>> mPrior;
  int32_t mResult = 0;
  bool mUndoing = false;
  __ZRProgress* mProgress = nullptr;                // lent by the provider for a run
  QMap<QString, bool> mDone;
  PCStackSnapShot* mSnapshot = nullptr;             // one reference
  std::function<void()> mCompletion;
};
