// PCUndoCmdDeleteBundle: removes one bundle (the crop, to reset it) from the open photo's
// stack and from the stored settings of catalogue photos, as one undo step.
//
// Pushing runs redo: the open photo's bundle is taken out on the main thread (kept, with
// its place, so undo puts the same bundle back), then the catalogue pass runs in the
// command's job on a pool worker under the provider's modal progress. The photos' settings are read
// once, on the first redo; each photo's new settings are made once; later runs only write.
// Photos without the bundle are left alone.
//
// A failure, on the open photo or in the catalogue pass, leaves nothing changed: the
// photos already written get their old settings back, the bundle goes back into the open
// photo, the code is the result, no completion runs, and the command makes itself
// obsolete so that the undo stack drops it.
//
// The completion runs on the worker thread; the caller posts user-interface work to the
// main thread. One thread at a time touches the command's lists.
#pragma once

#include "KLServiceAsk.h"

#include <ZRCore/CBaseProgress.h>

#include <CoreFoundation/CFData.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <ZRQtBase/ZRQtJob.h>
#include <QUndoCommand>

#include <functional>
#include <stdint.h>

class IZRNDProgressProvider;
class PCStackCtrlr;
class PCUndoCmdResetPhotoSettingsItem;
class ZRCoreStackBundle;

class PCUndoCmdDeleteBundle : public QUndoCommand, public ZRQtJob {
 public:
  // Retains the stack controller (may be null), takes the provider over (may be null); asks
  // `photoSettings` for the per-photo settings (with a reference for it; null while they are
  // stopped) at each run.
  PCUndoCmdDeleteBundle(KLServiceAsk<ZRNDService*> photoSettings, const QString& groupId, const QString& bundleId,
                        const QString& name, PCStackCtrlr* stackCtrlr, const QStringList& photoIds,
                        IZRNDProgressProvider* progressProvider, std::function<void()> completion);
  ~PCUndoCmdDeleteBundle() override;

  void redo() override;
  void undo() override;

  int32_t execute();
  int32_t doRedo() { return doRedoForPersistedPhotos(); }
  int32_t doUndo() { return doUndoForPersistedPhotos(); }
  int32_t doRedoForInMemoryPhoto();
  int32_t doRedoForPersistedPhotos();
  int32_t doUndoForInMemoryPhoto();
  int32_t doUndoForPersistedPhotos();
  int32_t loadPresets();
  // +1 in `result`: the archive without the bundle; null (and 0) when the archive has none.
  int32_t createNewData(CFDataRef old, CFDataRef& result);

  int32_t result() const { return mResult; }
  int32_t itemCount() const { return mItems.size(); }

 protected:
  void run() override;

 private:
  KLServiceAsk<ZRNDService*> mPhotoSettings;
  IZRNDProgressProvider* mProvider = nullptr;  // owned
  QStringList mPhotoIds;
  bool mLoaded = false;
  QList<PCUndoCmdResetPhotoSettingsItem*> mItems;  // one reference each
  int32_t mResult = 0;
  bool mUndoing = false;
  __ZRProgress* mProgress = nullptr;  // lent by the provider for a run
  PCStackCtrlr* mStackCtrlr = nullptr;     // retained
  ZRCoreStackBundle* mRemoved = nullptr;   // retained while out of the open photo's stack
  QString mGroupId;
  QString mBundleId;
  int32_t mIndex = -1;
  QString mName;
  std::function<void()> mCompletion;
};
