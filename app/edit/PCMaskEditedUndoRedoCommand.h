// PCMaskEditedUndoRedoCommand and PCMaskEditedCommandFactory: undo of a brush-mask edit of
// an effects layer of the editing module. The framework's command writes the mask's pixels
// back; this one also keeps the layer's user-edited mark (true after the edit, the mark it
// replaced after an undo), has the layer drawn again from its new mask, tells the emitter
// and marks the layers above dirty.
//
// The first redo is the stroke itself, whose pixels the brush has painted already: it
// writes no pixels, but marks and refreshes the layer like every later redo. A command for
// the invalid layer id does nothing either way. The layer is looked up in the effects
// engine the factory was given (lent; the engine must outlive the commands on the undo
// stack); without an engine, or for a layer the engine does not hold, only the framework's
// pixels are written. A step whose pixels could not be written (the document or its mask
// gone) touches no layer. The factory keeps one reference on the personality controller,
// each command another. Main thread.
#pragma once

#include <HBX/HBXMaskEditedCommand.h>

#include <memory>

class EEEffectsLayer;
class HBXDoc;
class HBXEffectsEngine;
class PCController;

class PCMaskEditedUndoRedoCommand : public HBXMaskEditedCommand {
 public:
  PCMaskEditedUndoRedoCommand(PCController* controller, HBXEffectsEngine* engine, std::shared_ptr<HBXDocLink> link,
                              int32_t layerID, int32_t maskID, __ZRImage* maskBefore, __ZRImage* maskAfter);
  ~PCMaskEditedUndoRedoCommand() override;

  // The layer's user-edited mark as it was before the last redo.
  bool userEditedBrushMask() const { return mUserEditedBrushMask; }
  void setUserEditedBrushMask(bool edited) { mUserEditedBrushMask = edited; }

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  EEEffectsLayer* layer() const;
  void updateLayer(EEEffectsLayer* layer);

  PCController* mController = nullptr;  // one reference
  HBXEffectsEngine* mEngine = nullptr;  // lent
  HBXDoc* mDoc = nullptr;               // lent: the controller's document when made
  bool mUserEditedBrushMask = false;
  bool mFirstRedo = true;
};

class PCMaskEditedCommandFactory : public HBXMaskEditedCommandFactory {
 public:
  explicit PCMaskEditedCommandFactory(PCController* controller);

  PCController* controller() const { return mController; }
  void setEffectsEngine(HBXEffectsEngine* engine) { mEngine = engine; }
  HBXEffectsEngine* effectsEngine() const { return mEngine; }

  // A new PCMaskEditedUndoRedoCommand of the target and masks held (the caller owns it),
  // then both masks are let go; null without both masks or a target.
  QUndoCommand* createUndoRedoCommand() override;

 protected:
  ~PCMaskEditedCommandFactory() override;

 private:
  PCController* mController = nullptr;  // one reference
  HBXEffectsEngine* mEngine = nullptr;  // lent
};
