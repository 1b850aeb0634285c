// PCUndoCmdApplyPreset: applies a preset of the settings service to the open photo as one
// undo step: it replaces the settings the preset carries, or inserts the preset's effects
// at the target bundle's place in the effects group. A preset of usage 3 holds one filter;
// any other holds a stack of groups.
//
// The first redo reads the preset and takes snapshots of the groups it changes before and
// after; later redos and undos only apply the snapshots. A first redo that fails leaves the
// photo as it was (its before snapshot is put back when it was taken) and makes the command
// obsolete, so the undo stack drops it; an undo without a before snapshot does nothing.
// Main thread.
#pragma once

#include <QUndoCommand>

#include <stdint.h>
#include <string>

class PCStackCtrlr;
class PCStackSnapShot;
class ZRNDPresetWrapper;
class ZRNDService;

class PCUndoCmdApplyPreset : public QUndoCommand {
 public:
  // Retains the stack controller. `presets` is the per-photo settings service the first redo
  // reads the preset from, with one reference the command takes over and gives up once that
  // redo ran (null when the service is not running: the first redo then fails).
  PCUndoCmdApplyPreset(PCStackCtrlr* stackCtrlr, ZRNDService* presets, const std::string& presetId, bool insert);
  ~PCUndoCmdApplyPreset() override;

  void redo() override;
  void undo() override;

  int32_t loadNewData();
  // 1005 for no preset.
  int32_t insertPreset(ZRNDPresetWrapper* preset);
  int32_t replacePreset(ZRNDPresetWrapper* preset);

  int32_t result() const { return mResult; }

 private:
  PCStackCtrlr* mStackCtrlr = nullptr;  // retained
  ZRNDService* mPresets = nullptr;      // one reference until the first redo ran, or null
  std::string mPresetId;
  bool mInsert = false;
  PCStackSnapShot* mBefore = nullptr;  // one reference
  PCStackSnapShot* mAfter = nullptr;   // one reference
  int32_t mResult = 0;
};
