// PCMaskBugUndoRedoCommand and PCMaskBugCommandFactory: undo of a mask-bug edit of an
// effects layer of the editing module. The framework's command restores the list
// through the document's mask-bug tool; this one also puts the list into the module's
// effects layer, keeps the layer's user-edited flag (true after the edit, the flag it
// replaced after an undo), tells the emitter and marks the layers above dirty.
//
// The layer is looked up in the effects engine the factory was given (lent; the engine
// must outlive the commands on the undo stack). Without an engine, or for a layer the
// engine does not hold, only the framework's own undo and redo run. The factory keeps one
// reference on the personality controller, each command another. Main thread.
#pragma once

#include <HBX/HBXMaskBugUndoRedoCommand.h>

class EEEffectsLayer;
class HBXEffectsEngine;
class PCController;

class PCMaskBugUndoRedoCommand : public HBXMaskBugUndoRedoCommand {
 public:
  PCMaskBugUndoRedoCommand(PCController* controller, HBXEffectsEngine* engine, CFDictionaryRef before,
                           CFDictionaryRef after, int layerID, int maskID, bool alwaysUpdate);
  ~PCMaskBugUndoRedoCommand() override;

  void undo() override;
  void redo() override;

  // The layer's user-edited flag as it was before the last redo.
  bool userEditedBugMask() const { return mUserEditedBugMask; }
  void setUserEditedBugMask(bool edited) { mUserEditedBugMask = edited; }

 private:
  EEEffectsLayer* layer() const;
  // Puts the list into the layer's bug mask: false when it cannot be read.
  static bool setBugMask(EEEffectsLayer* layer, CFDictionaryRef model);
  void updateLayer(EEEffectsLayer* layer);

  PCController* mController = nullptr;  // one reference
  HBXEffectsEngine* mEngine = nullptr;  // lent
  bool mUserEditedBugMask = false;
  bool mFirstRedo = true;
};

class PCMaskBugCommandFactory : public HBXToolMaskBugUndoRedoCommandFactory {
 public:
  explicit PCMaskBugCommandFactory(PCController* controller);

  void setEffectsEngine(HBXEffectsEngine* engine) { mEngine = engine; }
  HBXEffectsEngine* effectsEngine() const { return mEngine; }

  // A new PCMaskBugUndoRedoCommand of the values held (the caller owns it).
  QUndoCommand* createUndoRedoCommand() override;

 protected:
  ~PCMaskBugCommandFactory() override;

 private:
  PCController* mController = nullptr;  // one reference
  HBXEffectsEngine* mEngine = nullptr;  // lent
};
