// SetLayerSmartCmd: makes a layer smart or plain with the given smart information; undo
// gives the layer back a deep copy of the smart information it had when the command was
// made.
#pragma once

#include "KLLayerCommand.h"

#include <ZRDocument/ZRDocTypes.h>

class SetLayerSmartCmd : public KLLayerCommand {
 public:
  SetLayerSmartCmd(KLDoc* doc, int index, __ZRLayerSmartInfo* info);  // retained
  ~SetLayerSmartCmd() override;

  void SetNewSmartInfo(__ZRLayerSmartInfo* info);   // retained
  void SetOrigSmartInfo(__ZRLayerSmartInfo* info);  // retained

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  int mIndex;
  int32_t mID;
  __ZRLayerSmartInfo* mInfo = nullptr;
  __ZRLayerSmartInfo* mBefore = nullptr;
};
