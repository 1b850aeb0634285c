// PCUndoCmdResetPhotoSettings: resets all settings, or one part of them, of the open photo
// and of catalogue photos, as one undo step. Types: 1 all settings (the catalogue photos
// lose their record of the editing module), 2 develop, 3 effects, 4 retouching, 5 local
// adjustments (the part is taken out of each record).
//
// Pushing runs redo: the open photo's part is snapshotted (once) and reset on the main
// thread, then the catalogue pass runs in the command's job on a pool worker (its object
// name is "PCUndoCmdResetPhotoSettings") under the provider's modal progress. The photos' records
// are read once, before the first change; a failed read stops the command before anything
// changes. A reset of one part cannot be cancelled.
//
// A failed or cancelled catalogue pass restores the photos already changed and the open
// photo, keeps its code, runs no completion and makes the command obsolete (the undo stack
// drops it). A catalogue undo of a reset of everything goes on past single photos and
// answers the first failure; that of one part stops at the first failure.
//
// The completion runs on the worker thread; the caller posts user-interface work to the
// main thread. One thread at a time touches the command's lists.
#pragma once

#include "KLServiceAsk.h"

#include <ZRCore/CBaseProgress.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <ZRQtBase/ZRQtJob.h>
#include <QUndoCommand>

#include <functional>
#include <stdint.h>

class IZRNDProgressProvider;
class PCStackCtrlr;
class PCStackSnapShot;
class PCUndoCmdResetPhotoSettingsItem;

enum PCUndoCmdResetPhotoSettingsType : int32_t {
  kPCResetAll = 1,
  kPCResetDevelop = 2,
  kPCResetEffects = 3,
  kPCResetRetouch = 4,
  kPCResetLocalAdjustments = 5,
};

class PCUndoCmdResetPhotoSettings : public QUndoCommand, public ZRQtJob {
 public:
  // Retains the stack controller (may be null), takes the provider over (may be null); asks
  // `photoSettings` for the per-photo settings (with a reference for it; null while they are
  // stopped) at each run.
  PCUndoCmdResetPhotoSettings(KLServiceAsk<ZRNDService*> photoSettings, PCUndoCmdResetPhotoSettingsType type,
                              PCStackCtrlr* stackCtrlr, const QStringList& photoIds,
                              IZRNDProgressProvider* progressProvider, std::function<void()> completion);
  ~PCUndoCmdResetPhotoSettings() override;

  // The stack part a type resets (PCStackCtrlr::StackPart), 0 for an unknown type.
  static int32_t stackPartForType(int32_t type);

  void redo() override;
  void undo() override;

  int32_t execute();
  int32_t doRedo();
  int32_t doUndo();

  int32_t result() const { return mResult; }
  int32_t itemCount() const { return mItems.size(); }

 protected:
  void run() override;

 private:
  int32_t loadItems();
  int32_t redoAll();
  int32_t redoPart();
  int32_t undoAll();
  int32_t undoPart();
  int32_t restoreOpenPhoto();

  KLServiceAsk<ZRNDService*> mPhotoSettings;
  IZRNDProgressProvider* mProvider = nullptr;  // owned
  QStringList mPhotoIds;
  bool mLoaded = false;
  QList<PCUndoCmdResetPhotoSettingsItem*> mItems;  // one reference each
  int32_t mResult = 0;
  bool mUndoing = false;
  __ZRProgress* mProgress = nullptr;  // lent by the provider for a run
  PCUndoCmdResetPhotoSettingsType mType;
  PCStackCtrlr* mStackCtrlr = nullptr;    // retained
  PCStackSnapShot* mSnapshot = nullptr;   // one reference
  std::function<void()> mCompletion;
};
