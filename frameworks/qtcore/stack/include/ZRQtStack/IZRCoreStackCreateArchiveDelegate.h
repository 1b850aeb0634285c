// IZRCoreStackCreateArchiveDelegate: decides, node by node, what goes into an archive
// (photo settings chosen by part, styles, presets). The base lets everything in.
//
// Asked for groups, bundles and mask bundles; didCreateInfo may change a node's finished
// dictionary (for example to prune a one-item mask). Reference counted.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFDictionary.h>

class ZRCoreStackNode;

class ZRQTSTACK_EXPORT IZRCoreStackCreateArchiveDelegate : public CBaseCore {
 public:
  IZRCoreStackCreateArchiveDelegate();

  // Whether the node (and what it holds) goes in: true.
  virtual bool shouldCreateInfo(ZRCoreStackNode* node);
  // Whether the brush strokes of the node go in: true.
  virtual bool shouldAllowBrushStrokes(ZRCoreStackNode* node);
  // Called with the node's finished dictionary: nothing.
  virtual void didCreateInfo(ZRCoreStackNode* node, CFMutableDictionaryRef info);
  // Whether the archive records the target bundle: false.
  virtual bool saveTargetInfo();
  // Whether a group none of whose bundles went in is written all the same:
  // saveTargetInfo().
  virtual bool saveEmpty();
  // Whether masks of a single mask bundle are left out (the delegate prunes them in
  // didCreateInfo): false.
  virtual bool pruneMasks();
  // Whether the model's photo settings (orientation, size) go in: true.
  virtual bool modelSettings();

 protected:
  ~IZRCoreStackCreateArchiveDelegate() override;
};
