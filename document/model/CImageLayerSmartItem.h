// One re-editable module step of a smart layer: the module's plug-in id, its settings and
// further data (both opaque here) and whether the step is applied.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

class CImageLayerSmartItem : public CBaseCore {
 public:
  CImageLayerSmartItem() = default;
  ~CImageLayerSmartItem() override;

  // A new visible item (+1 in `out`): the plug-in id shared, the two data objects shared
  // by a shallow copy and duplicated by a deep one, the visibility copied.
  int32_t CreateCopy(bool shallow, CImageLayerSmartItem*& out) const;
  // Logs the plug-in id and the settings read as UTF-8 text, when there are settings.
  void Dump() const;

  // Strings and data are borrowed and retained; getters lend.
  CFStringRef GetPluginID() const { return mPluginID; }
  void SetPluginID(CFStringRef pluginID);
  CFDataRef GetData() const { return mData; }
  void SetData(CFDataRef data);
  CFDataRef GetDataExtended() const { return mDataExtended; }
  void SetDataExtended(CFDataRef data);
  bool GetVisible() const { return mVisible; }
  void SetVisible(bool visible) { mVisible = visible; }

 private:
  CFStringRef mPluginID = nullptr;   // owned
  CFDataRef mData = nullptr;         // owned
  CFDataRef mDataExtended = nullptr; // owned
  bool mVisible = true;
};
