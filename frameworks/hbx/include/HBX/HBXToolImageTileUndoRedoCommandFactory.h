// HBXToolImageTileUndoRedoCommandFactory: a factory that holds the pixels an edit changed,
// as they were before and after it (the before tile and the after tile: images whose bounds
// are the changed rectangle). Each setter keeps a reference on the new image and lets the
// previous one go; the factory lets both go when it ends.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXToolUndoRedoCommand.h>

#include <ZRCore/ZRImageTypes.h>

class HBX_EXPORT HBXToolImageTileUndoRedoCommandFactory : public HBXToolUndoRedoCommandFactory {
 public:
  HBXToolImageTileUndoRedoCommandFactory() = default;

  void setBeforeTile(__ZRImage* image);
  void setAfterTile(__ZRImage* image);
  __ZRImage* beforeTile() const { return mBefore; }  // lent
  __ZRImage* afterTile() const { return mAfter; }    // lent
  // Lets both images go.
  void clearTiles();

 protected:
  ~HBXToolImageTileUndoRedoCommandFactory() override;

 private:
  __ZRImage* mBefore = nullptr;  // retained
  __ZRImage* mAfter = nullptr;   // retained
};
