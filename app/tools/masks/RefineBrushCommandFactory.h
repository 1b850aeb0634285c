// RefineBrushCommandFactory: the refine brush's command factory, filled by each stroke: the
// layer's pixels before and after (with colour decontamination; otherwise none), the brush
// mask before and after (the before and after tiles), the mask-edited command and the target
// (document, layer, tool). Each command it makes takes everything over; the factory is empty
// again afterwards. Main thread.
#pragma once

#include <HBX/HBXDocLink.h>
#include <HBX/HBXToolImageTileUndoRedoCommandFactory.h>

#include <ZRCore/ZRImageTypes.h>

#include <QPointer>

#include <memory>

class HBXMaskEditedCommand;
class KLEmitter;
class KLRefineBrushToolCtrlr;

class RefineBrushCommandFactory : public HBXToolImageTileUndoRedoCommandFactory {
 public:
  // The commands it makes ask `emitter` (which outlives them) for their redraws.
  explicit RefineBrushCommandFactory(KLEmitter& emitter) : mEmitter(emitter) {}

  void setTarget(std::shared_ptr<HBXDocLink> link, int32_t layerID, KLRefineBrushToolCtrlr* tool);
  // Each keeps a reference on the new image (null for none) and lets the previous one go.
  void setBeforeImage(__ZRImage* image);
  void setAfterImage(__ZRImage* image);
  // Takes the command over (null for none); a command held before is deleted.
  void setMaskEditedCommand(HBXMaskEditedCommand* command);

  // A RefineBrushCommand of what is held, or null without a target or an after mask.
  QUndoCommand* createUndoRedoCommand() override;

 protected:
  ~RefineBrushCommandFactory() override;

 private:
  void clear();

  KLEmitter& mEmitter;
  std::shared_ptr<HBXDocLink> mLink;
  int32_t mLayerID = -1;
  QPointer<KLRefineBrushToolCtrlr> mTool;
  __ZRImage* mBeforeImage = nullptr;            // retained
  __ZRImage* mAfterImage = nullptr;             // retained
  HBXMaskEditedCommand* mMaskEdited = nullptr;  // owned until a command takes it
};
