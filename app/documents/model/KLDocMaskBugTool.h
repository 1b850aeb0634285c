// KLDocMaskBugTool: what a document asks of its mask bug tool beyond the framework's
// interface to it: to follow a new target layer while it is the current tool, to bring a
// layer's bug mask up to date at a mip level before the mask's pixels are read, and to
// forget what it rendered for a layer. The editing kit's mask bug tool is one; the document
// finds it among the tools its tool manager made. Main thread only.
#pragma once

#include <HBX/HBXTypes.h>

#include <stdint.h>

class KLDocMaskBugTool {
 public:
  virtual ~KLDocMaskBugTool() = default;

  virtual void OnTargetLayerChanged() = 0;
  // 0, or the failure of the render.
  virtual int32_t UpdateBugMaskAtMip(int layerID, HBXUpateBugMaskFlags flags, int mip) = 0;
  virtual void ResetSelectorCache(int layerID) = 0;
};
