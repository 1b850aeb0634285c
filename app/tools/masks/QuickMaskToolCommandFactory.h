// QuickMaskToolCommandFactory: the quick mask tool's command factory, filled by each run:
// the brush mask before and after (the before and after tiles), the labels before and
// after, whether labels were ready before, whether undo keeps the mask (Reset and Invert,
// whose masks the Layers controller's own commands restore), the mask-edited command and
// the target (document, layer, tool). Each command it makes takes everything over; the
// factory is empty again afterwards. Main thread.
#pragma once

#include <HBX/HBXDocLink.h>
#include <HBX/HBXToolImageTileUndoRedoCommandFactory.h>

#include <opencv2/core.hpp>

#include <QPointer>

#include <memory>

class HBXMaskEditedCommand;
class KLEmitter;
class KLQuickMaskToolCtrlr;

class QuickMaskToolCommandFactory : public HBXToolImageTileUndoRedoCommandFactory {
 public:
  // The commands it makes ask `emitter` (which outlives them) for their redraws.
  explicit QuickMaskToolCommandFactory(KLEmitter& emitter) : mEmitter(emitter) {}

  void setTarget(std::shared_ptr<HBXDocLink> link, int32_t layerID, KLQuickMaskToolCtrlr* tool);
  void setBeforeLabels(const cv::Mat& labels) { mBeforeLabels = labels; }
  void setAfterLabels(const cv::Mat& labels) { mAfterLabels = labels; }
  void setWasReady(bool ready) { mWasReady = ready; }
  void setKeepMaskOnUndo(bool keep) { mKeepMaskOnUndo = keep; }
  // Takes the command over (null for none); a command held before is deleted.
  void setMaskEditedCommand(HBXMaskEditedCommand* command);

  // A QuickMaskCommand of what is held, or null without a target.
  QUndoCommand* createUndoRedoCommand() override;

 protected:
  ~QuickMaskToolCommandFactory() override;

 private:
  void clear();

  KLEmitter& mEmitter;
  std::shared_ptr<HBXDocLink> mLink;
  int32_t mLayerID = -1;
  QPointer<KLQuickMaskToolCtrlr> mTool;
  cv::Mat mBeforeLabels;
  cv::Mat mAfterLabels;
  HBXMaskEditedCommand* mMaskEdited = nullptr;  // owned until a command takes it
  bool mWasReady = false;
  bool mKeepMaskOnUndo = false;
};
