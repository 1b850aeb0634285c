// BRUndoCmdApplyPreset: applies one preset to the settings of catalogue photos as one undo
// step of the browse module. Each photo's record of the editing module's type takes the
// preset's groups and keeps its other groups; a photo without such a record gets a new one
// holding only the preset's groups.
//
// The first redo copies every record of every photo (once; later runs reuse the copies), so
// undo returns the photos to what they had before the first apply: the copies are written
// back, and the editing module's record that the redo made for a photo that had none is
// removed. A preset must name exactly one module (1003 otherwise, nothing changed).
//
// One photo runs on the calling thread without a progress window. Two or more run on the
// command's own thread under the provider's modal progress; execute waits for the job,
// so the command's state is used by one thread at a time. A redo that fails or is
// cancelled at any photo is rolled back over all of them: the failure stays the result and
// the command turns obsolete, so the undo stack drops it. The completion runs after a
// successful run or a successful rollback, on the working thread: the caller posts any
// widget work to the main thread.
#pragma once

#include "KLServiceAsk.h"

#include <ZRCore/CBaseProgress.h>

#include <QList>
#include <QMap>
#include <QString>
#include <ZRQtBase/ZRQtJob.h>
#include <QUndoCommand>

#include <functional>
#include <stdint.h>
#include <string>

class IZRNDProgressProvider;
class ZRNDPresetWrapper;
class ZRNDService;

class BRUndoCmdApplyPreset : public QUndoCommand, public ZRQtJob {
 public:
  // Each run asks `photoSettings` for the per-photo settings service (a reference it
  // releases; null while the service is stopped). Takes the provider over (may be null).
  BRUndoCmdApplyPreset(KLServiceAsk<ZRNDService*> photoSettings, const std::string& presetPath, const QList<QString>& photos,
                       IZRNDProgressProvider* progressProvider, std::function<void()> completion);
  ~BRUndoCmdApplyPreset() override;

  void redo() override;
  void undo() override;

  // One run in the direction of the last redo or undo: its result.
  int32_t execute();
  int32_t result() const { return mResult; }
  // The module the preset names, as the last redo read it.
  QString presetModule() const { return mPresetModule; }

 protected:
  void run() override;

 private:
  int32_t saveFormerRecords(ZRNDService* service);
  int32_t applyTo(ZRNDService* service, const QString& photo, ZRNDPresetWrapper* preset);
  int32_t doRedo();
  int32_t doUndo();

  KLServiceAsk<ZRNDService*> mPhotoSettings;
  std::string mPresetPath;
  QString mPresetModule;
  IZRNDProgressProvider* mProvider = nullptr;  // owned
  QList<QString> mPhotos;
  bool mSaved = false;
  // Photo GUID → settings type → copy of the record before the first redo (one reference
  // each).
  QMap<QString, QMap<QString, ZRNDPresetWrapper*>> mFormer;
  int32_t mResult = 0;
  bool mUndoing = false;
  __ZRProgress* mProgress = nullptr;  // lent by the provider for a run
  std::function<void()> mCompletion;
};
