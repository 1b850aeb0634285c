// The undo commands of the retouch strokes of the Layers module: the pixels a stroke changed
// in one layer's image, as they were before and after it (two tiles whose bounds are the
// changed rectangle in the layer image's own pixels). Redo writes the after tile into the
// layer, undo the before tile; the push runs the first redo, which is what puts the
// stroke's result into the layer.
//
// A command is bound to the document and the layer (by id) it was made for, so it acts on
// that layer wherever the layer has moved in the list and whichever document is in front.
// When the layer is gone it writes nothing, answers 1016 (lastResult) and stays latched.
//
// BlemishBrushCommand ("Blemish Brush"): the blemish brush and the content-aware eraser.
// CloneBrushCommand ("Clone Brush"): the clone stamp. RedEyeToolCommand ("Red Eye Tool").
// Each has a factory that a tool registers and fills with the two tiles.
//
// Main thread only.
#pragma once

#include <HBX/HBXToolImageTileUndoRedoCommandFactory.h>
#include <HBX/HBXToolUndoRedoCommand.h>

#include <ZRCore/ZRImageTypes.h>

class KLDoc;

class KLImageTileCommand : public HBXToolUndoRedoCommand {
 public:
  // Both tiles retained; either may be null (that side writes nothing).
  KLImageTileCommand(const QString& text, KLDoc* doc, int32_t layerID, __ZRImage* before, __ZRImage* after);
  ~KLImageTileCommand() override;

  __ZRImage* beforeTile() const { return mBefore; }
  __ZRImage* afterTile() const { return mAfter; }

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  void write(__ZRImage* tile, const char* where);

  KLDoc* mDoc;  // outlives the stack that holds the command
  __ZRImage* mBefore = nullptr;  // retained
  __ZRImage* mAfter = nullptr;   // retained
  bool mLatched = false;
};

class BlemishBrushCommand : public KLImageTileCommand {
 public:
  BlemishBrushCommand(KLDoc* doc, int32_t layerID, __ZRImage* before, __ZRImage* after);
};

class CloneBrushCommand : public KLImageTileCommand {
 public:
  CloneBrushCommand(KLDoc* doc, int32_t layerID, __ZRImage* before, __ZRImage* after);
};

class RedEyeToolCommand : public KLImageTileCommand {
 public:
  RedEyeToolCommand(KLDoc* doc, int32_t layerID, __ZRImage* before, __ZRImage* after);
};

// The factories: the layer and document of the edit are set with the tiles; a command is
// made only when both tiles are there (null otherwise).
class KLImageTileCommandFactory : public HBXToolImageTileUndoRedoCommandFactory {
 public:
  enum Kind { kBlemish, kClone, kRedEye };
  explicit KLImageTileCommandFactory(Kind kind) : mKind(kind) {}

  void setTarget(KLDoc* doc, int32_t layerID) {
    mDoc = doc;
    mLayerID = layerID;
  }
  QUndoCommand* createUndoRedoCommand() override;

 protected:
  ~KLImageTileCommandFactory() override = default;

 private:
  Kind mKind;
  KLDoc* mDoc = nullptr;  // lent
  int32_t mLayerID = -1;
};
