// PolygonalMaskToolCommandFactory: the line mask tool's command factory, filled by each
// fill: the brush mask before (the before tile; none when the layer had no brush mask) and
// the fill over its rectangle (the after tile), the corners, whether the click was inside,
// whether the fill removed, the tool's flag, the mask-edited command and the target
// (document, layer, mask, tool). Each command it makes takes everything over; the factory is
// empty again afterwards. Main thread.
#pragma once

#include <HBX/HBXDocLink.h>
#include <HBX/HBXToolImageTileUndoRedoCommandFactory.h>

#include <ZRCore/ZRGeometry.h>

#include <QPointer>

#include <memory>
#include <vector>

class HBXMaskEditedCommand;
class KLEmitter;
class KLPolygonalMaskToolCtrlr;

class PolygonalMaskToolCommandFactory : public HBXToolImageTileUndoRedoCommandFactory {
 public:
  // The commands it makes ask `emitter` (which outlives them) for their redraws.
  explicit PolygonalMaskToolCommandFactory(KLEmitter& emitter) : mEmitter(emitter) {}

  void setTarget(std::shared_ptr<HBXDocLink> link, int32_t layerID, int32_t maskID, KLPolygonalMaskToolCtrlr* tool);
  void setCorners(std::vector<ZRPointF> corners) { mCorners = std::move(corners); }
  void setClickedInside(bool inside) { mClickedInside = inside; }
  void setRemoveMode(bool remove) { mRemoveMode = remove; }
  void setFlag(bool flag) { mFlag = flag; }
  // Takes the command over (null for none); a command held before is deleted.
  void setMaskEditedCommand(HBXMaskEditedCommand* command);

  // A PolygonalMaskCommand of what is held, or null without a target.
  QUndoCommand* createUndoRedoCommand() override;

 protected:
  ~PolygonalMaskToolCommandFactory() override;

 private:
  void clear();

  KLEmitter& mEmitter;
  std::shared_ptr<HBXDocLink> mLink;
  int32_t mLayerID = -1;
  int32_t mMaskID = -1;
  QPointer<KLPolygonalMaskToolCtrlr> mTool;
  HBXMaskEditedCommand* mMaskEdited = nullptr;  // owned until a command takes it
  std::vector<ZRPointF> mCorners;
  bool mClickedInside = false;
  bool mRemoveMode = false;
  bool mFlag = false;
};
