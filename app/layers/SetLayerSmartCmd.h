// SetLayerSmartCmd: makes a layer smart or plain with the given smart information; undo
// gives the layer back the smart information it had.
#pragma once

#include <HBX/HBXUndoCommand.h>

#include <ZRDocument/ZRDocTypes.h>

class KLDoc;

class SetLayerSmartCmd : public HBXUndoCommand {
 public:
  SetLayerSmartCmd(KLDoc* doc, int index, __ZRLayerSmartInfo* info);  // retained
  ~SetLayerSmartCmd() override;

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  int mIndex;
  __ZRLayerSmartInfo* mInfo;
  __ZRLayerSmartInfo* mBefore = nullptr;  // retained
};
