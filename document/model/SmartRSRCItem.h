// One smart item of a stored smart-object resource: the module that made the step, its
// position in its layer's smart items and whether it is applied.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFString.h>

#include <stdint.h>

class SmartRSRCItem : public CBaseCore {
 public:
  SmartRSRCItem() = default;
  ~SmartRSRCItem() override;

  CFStringRef GetPluginID() const { return mPluginID; }
  void SetPluginID(CFStringRef pluginID);  // borrowed, retained
  bool GetVisible() const { return mVisible; }
  void SetVisible(bool visible) { mVisible = visible; }
  int32_t GetPosition() const { return mPosition; }
  void SetPosition(int32_t position) { mPosition = position; }

 private:
  CFStringRef mPluginID = nullptr;  // owned
  // Every producer sets it before the item is saved; a new item counts as applied.
  bool mVisible = true;
  int32_t mPosition = -1;
};
